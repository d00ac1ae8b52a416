#pragma once

#include <utility>

#include "arch/GameContainer.h"
#include "config/NpcConfig.h"

namespace quistel {

// Unlocks a character for its pieces: the pieces leave the bag, the character's own story
// opens with a new-story dot, the lobby redraws its dots and the unlock card shows. Nothing
// at all changes when the bag cannot give the pieces or the character is unlocked already.
class UnlockNpcCommand : public ICommand {
  public:
    explicit UnlockNpcCommand(NpcConfig tmpInfo) : mInfo(std::move(tmpInfo)) {}
    NpcConfig mInfo;

  protected:
    void OnExecute() override;
};

}  // namespace quistel
