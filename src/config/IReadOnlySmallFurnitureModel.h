/*
 * Interface of a model that lends out the small furniture dictionary by const reference and takes
 * a replacement as a whole.
 */
#pragma once

#include "arch/GameContainer.h"
#include "config/SmallFurniture.h"
#include "config/TableTypes.h"

namespace quistel {

class IReadOnlySmallFurnitureModel : public IModel {
public:
    virtual const TableDict<SmallFurniture>& GetSmallFurnitureDictById() const = 0;
    virtual void SetSmallFurnitureDictById(TableDict<SmallFurniture> dict) = 0;
};

}  // namespace quistel
