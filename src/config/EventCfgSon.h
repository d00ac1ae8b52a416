#pragma once

#include <cstdint>
#include <optional>

#include "config/CompoundCellError.h"
#include "config/EventCfg.h"

namespace quistel {

// A job event with its reward cell read.
struct EventCfgSon : EventCfg {
    std::int32_t RewardId = 0;
    std::int32_t RewardNum = 0;

    // Nothing, with the reason in `error`, when Event_Reward is not "id|count".
    static std::optional<EventCfgSon> TryFrom(const EventCfg& config, CompoundCellError* error = nullptr);
};

}  // namespace quistel
