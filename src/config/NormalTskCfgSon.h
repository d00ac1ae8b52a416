#pragma once

#include <cstdint>
#include <optional>

#include "base/OrderedMap.h"
#include "config/CompoundCellError.h"
#include "config/NormalTskCfg.h"

namespace quistel {

// A task record with its rewards read: item id to count, in the order of the ItemId cell.
struct NormalTskCfgSon : NormalTskCfg {
    OrderedMap<std::int32_t, std::int32_t> Rewards;

    // Nothing, with the reason in `error`, when an entry of ItemId has a part that is not an
    // integer.
    static std::optional<NormalTskCfgSon> TryFrom(const NormalTskCfg& config, CompoundCellError* error = nullptr);
};

}  // namespace quistel
