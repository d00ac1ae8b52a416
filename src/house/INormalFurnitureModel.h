#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"
#include "base/OrderedMap.h"
#include "house/SingleNormalFurniture.h"

namespace quistel {

using NormalFurnitureDictType = OrderedMap<std::string, SingleNormalFurniture>;

class INormalFurnitureModel : public IModel {
public:
    virtual NormalFurnitureDictType& NormalFurnitureDict() = 0;
    // "{type}-{total level}" of the slot that changed last.
    virtual ObservableValue<std::string>& WhoLevel() = 0;
};

}  // namespace quistel
