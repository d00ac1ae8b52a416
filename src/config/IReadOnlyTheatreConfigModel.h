/*
 * Interface of a model that lends out the dictionary of SmallAmphitheaterConfig records by const
 * reference and takes a replacement as a whole.
 */
#pragma once

#include "arch/GameContainer.h"
#include "config/SmallAmphitheaterConfig.h"
#include "config/TableTypes.h"

namespace quistel {

class IReadOnlyTheatreConfigModel : public IModel {
public:
    virtual const TableDict<SmallAmphitheaterConfig>& GetSmallAmphitheaterDictById() const = 0;
    virtual void SetSmallAmphitheaterDictById(TableDict<SmallAmphitheaterConfig> dict) = 0;
};

}  // namespace quistel
