/*
 * Hands callers the bag's ordered goods table by mutable reference, keyed by strings.
 */
#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "base/OrderedMap.h"
#include "house/BagGoodsInfo.h"

namespace quistel {

using BagDictType = OrderedMap<std::string, BagGoodsInfo>;

class IBagModel : public IModel {
public:
    virtual BagDictType& BagDict() = 0;
};

}  // namespace quistel
