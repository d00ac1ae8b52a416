#pragma once

#include <cstdint>
#include <optional>

#include "base/OrderedMap.h"
#include "config/CompoundCellError.h"
#include "config/MainTskCfg.h"

namespace quistel {

// A task record with its rewards read: item id to count, in the order of the ItemId cell.
struct MainTskCfgSon : MainTskCfg {
    OrderedMap<std::int32_t, std::int32_t> Rewards;

    // Nothing, with the reason in `error`, when an entry of ItemId has a part that is not an
    // integer.
    static std::optional<MainTskCfgSon> TryFrom(const MainTskCfg& config, CompoundCellError* error = nullptr);
};

}  // namespace quistel
