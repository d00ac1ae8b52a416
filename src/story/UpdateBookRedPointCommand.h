#pragma once

#include "arch/GameContainer.h"
#include "story/UpdateBookRedPointEvent.h"

namespace quistel {

// Asks the lobby to clear one kind of book red dot (0: none) and redraw its dots.
class UpdateBookRedPointCommand : public ICommand {
public:
    explicit UpdateBookRedPointCommand(int value) : mValue(value) {}
    int mValue;

protected:
    void OnExecute() override { GetContainer().SendEvent(UpdateBookRedPointEvent{mValue}); }
};

}  // namespace quistel
