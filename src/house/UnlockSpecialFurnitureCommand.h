/*
 * Sends an UnlockSpecialFurnitureEvent with the piece's name and stores nothing; the raising
 * command sends it only after the piece's new record is set.
 */
#pragma once

#include <string>
#include <utility>

#include "arch/GameContainer.h"
#include "house/UnlockSpecialFurnitureEvent.h"

namespace quistel {

class UnlockSpecialFurnitureCommand : public ICommand {
public:
    explicit UnlockSpecialFurnitureCommand(std::string furnitureName) : mFurnitureName(std::move(furnitureName)) {}

protected:
    void OnExecute() override { GetContainer().SendEvent(UnlockSpecialFurnitureEvent{mFurnitureName}); }

private:
    std::string mFurnitureName;
};

}  // namespace quistel
