#pragma once

#include "arch/GameContainer.h"
#include "ui/PlayBGMusicEvent.h"

namespace quistel {

// Applies the music switch to the background music.
class PlayBGMusicCommand : public ICommand {
protected:
    void OnExecute() override { GetContainer().SendEvent(PlayBGMusicEvent{}); }
};

}  // namespace quistel
