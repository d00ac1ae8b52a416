#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "base/OrderedMap.h"

namespace quistel {

using BuffDictType = OrderedMap<std::string, int>;

class IBuffModel : public IModel {
public:
    virtual BuffDictType& Buffs() = 0;
    // Adds to or replaces a buff's intensity, creating it when absent; saves.
    virtual void CreateOrUpdateBuff(int buffId, int intensity, bool isAdd) = 0;
    virtual BuffDictType& GetAllBuff() = 0;
    virtual int GetBuffAddition(int buffId) const = 0;
};

}  // namespace quistel
