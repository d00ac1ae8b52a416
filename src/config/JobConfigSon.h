#pragma once

#include <cstdint>
#include <optional>

#include "base/OrderedMap.h"
#include "config/CompoundCellError.h"
#include "config/JobConfig.h"

namespace quistel {

// A job record with its compound cells read: the IQ and EQ it needs and its random events
// as cumulative chances in table order.
struct JobConfigSon : JobConfig {
    std::int32_t IQNeed = 0;
    std::int32_t EQNeed = 0;
    OrderedMap<std::int32_t, float> RandomEvtDic;

    // The event a draw r (0 to 1, both included) picks: the first whose cumulative chance
    // exceeds r; 0 when none does.
    std::int32_t EventForDraw(float r) const;

    // Nothing, with the field and the reason in `error`, when Job_Req1, Job_Req2 or Job_Event
    // cannot be read.
    static std::optional<JobConfigSon> TryFrom(const JobConfig& config, CompoundCellError* error = nullptr);
};

}  // namespace quistel
