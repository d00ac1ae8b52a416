#pragma once

#include "arch/GameContainer.h"
#include "ui/PlaySoundEvent.h"

namespace quistel {

// Asks for one interface sound; the sound manager plays it when sound effects are on.
class PlaySoundCommand : public ICommand {
public:
    explicit PlaySoundCommand(SoundType type) : mType(type) {}
    SoundType mType;

protected:
    void OnExecute() override { GetContainer().SendEvent(PlaySoundEvent{mType}); }
};

}  // namespace quistel
