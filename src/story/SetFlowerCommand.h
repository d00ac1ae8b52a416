#pragma once

#include <string>

#include "arch/GameContainer.h"

namespace quistel {

// Records the result of one level: 1 skipped, 3 an EQ ending, 4 an IQ ending (two different
// endings of the same level make 6). Grants the ending's IQ or EQ point, counts the pass and
// the flowers for the tasks, and writes the chapter progress to the save.
class SetFlowerCommand : public ICommand {
public:
    SetFlowerCommand(std::string belong, std::string part, int value)
        : mBelong(std::move(belong)), mPart(std::move(part)), mValue(value) {}

    std::string mBelong;
    std::string mPart;
    int mValue;

protected:
    void OnExecute() override;
};

}  // namespace quistel
