#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "base/OrderedMap.h"

namespace quistel {

using NormalTskDicType = OrderedMap<std::string, int>;

class ITaskModel : public IModel {
public:
    // The current normal task and its progress: one entry, or nothing before the first run.
    virtual std::optional<NormalTskDicType>& NormalTskDic() = 0;
    virtual std::vector<int>& MainTskRewardedIds() = 0;
    virtual void SaveNormalTskDic() = 0;
    virtual void SaveMainTskRewardedIds() = 0;
};

}  // namespace quistel
