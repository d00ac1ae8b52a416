/*
 * Carries the requested sound from PlaySoundCommand to SoundManager, which subscribes to it.
 */
#pragma once

#include "ui/SoundType.h"

namespace quistel {

struct PlaySoundEvent {
    SoundType Type = SoundType::ClickSound;
};

}  // namespace quistel
