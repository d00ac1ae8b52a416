/*
 * Holds the count of one kind of goods and converts it to and from a JSON object with the single
 * field Count.
 */
#pragma once

#include <cstdint>

#include "core/JsonFields.h"

namespace quistel {

struct BagGoodsInfo {
    std::int32_t Count = 0;

    bool operator==(const BagGoodsInfo&) const = default;
};

template <class J>
void to_json(J& j, const BagGoodsInfo& info) {
    j = J{{"Count", info.Count}};
}

template <class J>
void from_json(const J& j, BagGoodsInfo& info) {
    ReadField(j, "Count", info.Count);
}

}  // namespace quistel
