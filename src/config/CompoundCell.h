#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"

namespace quistel {

// Readers of the compound cells of the game tables: "|" between the parts of an entry, ";"
// between entries. Each returns false and explains why in `error` when a part that must be an
// integer is not one; the output is then incomplete and must not be used.
class CompoundCell {
public:
    // "id|count": parts 0 and 1.
    static bool ParsePair(std::string_view text, std::int32_t& first, std::int32_t& second, std::string* error);

    // A job requirement: "0" for none, else "kind|amount"; kind 1 adds to the IQ needed and
    // any other kind to the EQ needed.
    static bool ParseJobRequirement(std::string_view text, std::int32_t& iqNeed, std::int32_t& eqNeed,
                                    std::string* error);

    // "id|weight;id|weight" with weights in ten-thousandths, read as the running sum of the
    // weights in entry order: {5: 0.3, 9: 0.5} for "5|3000;9|2000". A repeated id keeps its
    // first place and takes the later sum. At least one entry is needed.
    static bool ParseJobEvents(std::string_view text, OrderedMap<std::int32_t, float>& events, std::string* error);

    // "id|count;id|count": entries of fewer than two parts are skipped; a repeated id keeps
    // its first place and takes the last count.
    static bool ParseRewards(std::string_view text, OrderedMap<std::int32_t, std::int32_t>& rewards,
                             std::string* error);
};

}  // namespace quistel
