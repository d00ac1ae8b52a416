/*
 * Sends an empty UpdateFurnitureBuffToDiscountEvent; it carries no values, so listeners must read
 * the buffs themselves, after they have changed.
 */
#pragma once

#include "arch/GameContainer.h"
#include "house/UpdateFurnitureBuffToDiscountEvent.h"

namespace quistel {

class UpdateFurnitureBuffToDiscountCommand : public ICommand {
protected:
    void OnExecute() override { GetContainer().SendEvent(UpdateFurnitureBuffToDiscountEvent{}); }
};

}  // namespace quistel
