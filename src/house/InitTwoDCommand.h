/*
 * Asks the house scene to rebuild first and announces the game's start second, in one command.
 */
#pragma once

#include "arch/GameContainer.h"
#include "house/GameStartEvent.h"
#include "house/InitTwoDEvent.h"

namespace quistel {

class InitTwoDCommand : public ICommand {
protected:
    void OnExecute() override {
        GetContainer().SendEvent(InitTwoDEvent{});
        GetContainer().SendEvent(GameStartEvent{});
    }
};

}  // namespace quistel
