#pragma once

#include <vector>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"

namespace quistel {

class ISmallFurnitureModel : public IModel {
public:
    virtual std::vector<int>& SmallFurnitureList() = 0;
    // Appends a decoration unless it is owned already; saves.
    virtual void AddSmallFurniture(int smallId) = 0;
    virtual ObservableValue<int>& SmallFurnitureCount() = 0;
};

}  // namespace quistel
