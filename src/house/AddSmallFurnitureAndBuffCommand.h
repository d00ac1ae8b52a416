#pragma once

#include "arch/GameContainer.h"

namespace quistel {

// Gives the player a decoration: it joins the owned list and sets its buff to the table
// value, which marks it as owned and discounts the furniture it decorates.
class AddSmallFurnitureAndBuffCommand : public ICommand {
public:
    explicit AddSmallFurnitureAndBuffCommand(int smallId) : mSmallId(smallId) {}
    int mSmallId;

protected:
    void OnExecute() override;
};

}  // namespace quistel
