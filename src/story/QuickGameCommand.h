#pragma once

#include "arch/GameContainer.h"

namespace quistel {

// The lobby's quick play: spends one stamina point and starts the current chapter's next
// level in the chat window, or offers the stamina video when there is no stamina.
class QuickGameCommand : public ICommand {
protected:
    void OnExecute() override;
};

}  // namespace quistel
