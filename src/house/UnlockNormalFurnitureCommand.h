/*
 * Wraps a furniture name in an UnlockNormalFurnitureEvent and sends it through the container; the
 * command changes no state, so the redraw reads what is already stored.
 */
#pragma once

#include <string>
#include <utility>

#include "arch/GameContainer.h"
#include "house/UnlockNormalFurnitureEvent.h"

namespace quistel {

class UnlockNormalFurnitureCommand : public ICommand {
public:
    explicit UnlockNormalFurnitureCommand(std::string furnitureName) : mFurnitureName(std::move(furnitureName)) {}

protected:
    void OnExecute() override { GetContainer().SendEvent(UnlockNormalFurnitureEvent{mFurnitureName}); }

private:
    std::string mFurnitureName;
};

}  // namespace quistel
