/*
 * Exposes the special furniture dictionary by mutable reference, so callers edit its entries in
 * place, without a setter.
 */
#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "base/OrderedMap.h"
#include "house/SingleSpecialFurniture.h"

namespace quistel {

using SpecialFurnitureDictType = OrderedMap<std::string, SingleSpecialFurniture>;

class ISpecialFurnitureModel : public IModel {
public:
    virtual SpecialFurnitureDictType& SpecialFurnitureDict() = 0;
};

}  // namespace quistel
