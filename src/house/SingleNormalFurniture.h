#pragma once

#include <cstdint>

#include "core/JsonFields.h"

namespace quistel {

// The saved state of one normal-furniture slot.
struct SingleNormalFurniture {
    std::int32_t Id = 0;       // the chain record now in force
    std::int32_t Level = 0;    // steps done within that record
    std::int32_t Status = 0;   // 0 locked, 1 unlocked, 2 bought
    std::int32_t TotalLv = 0;  // steps done over the whole chain

    bool operator==(const SingleNormalFurniture&) const = default;
};

template <class J>
void to_json(J& j, const SingleNormalFurniture& f) {
    j = J{{"Id", f.Id}, {"Level", f.Level}, {"Status", f.Status}, {"TotalLv", f.TotalLv}};
}

template <class J>
void from_json(const J& j, SingleNormalFurniture& f) {
    ReadField(j, "Id", f.Id);
    ReadField(j, "Level", f.Level);
    ReadField(j, "Status", f.Status);
    ReadField(j, "TotalLv", f.TotalLv);
}

}  // namespace quistel
