#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"
#include "base/OrderedMap.h"

namespace quistel {

using NpcDictType = OrderedMap<std::string, int>;

class INpcModel : public IModel {
public:
    virtual NpcDictType& NpcDict() = 0;
    virtual ObservableValue<int>& UnlockNpcCount() = 0;
    // Marks a character with a status (1 unlocked); a character already listed keeps its entry.
    virtual void UnlockNpc(int id, int count) = 0;
    virtual int GetNpcStatus(int id) const = 0;
};

}  // namespace quistel
