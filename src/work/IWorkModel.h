#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"
#include "base/OrderedMap.h"

namespace quistel {

using JobExpDicType = OrderedMap<std::string, int>;

class IWorkModel : public IModel {
public:
    virtual ObservableValue<int>& NowWorkID() = 0;
    virtual JobExpDicType& JobExpDic() = 0;
    virtual std::vector<int>& JobEvtShowed() = 0;
    virtual ObservableValue<int>& DailyJobEvtTimes() = 0;
    virtual std::vector<int>& UniqueEvtIds() = 0;
    // The time (Unix seconds) up to which the time away has been offered; 0 before any offer.
    virtual ObservableValue<std::int64_t>& OfflinePaidTo() = 0;
    virtual void SaveJobExpDic() = 0;
    virtual void SaveJobEvtShowed() = 0;
    virtual void SaveUniqueEvtIds() = 0;
};

}  // namespace quistel
