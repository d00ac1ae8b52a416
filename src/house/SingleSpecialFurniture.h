#pragma once

#include <cstdint>

#include "core/JsonFields.h"

namespace quistel {

// The saved state of one special-furniture piece.
struct SingleSpecialFurniture {
    std::int32_t Id = 0;       // the level record now in force
    std::int32_t UnClock = 0;  // 1 once assembled
    std::int32_t Level = 1;

    bool operator==(const SingleSpecialFurniture&) const = default;
};

template <class J>
void to_json(J& j, const SingleSpecialFurniture& f) {
    j = J{{"Id", f.Id}, {"UnClock", f.UnClock}, {"Level", f.Level}};
}

template <class J>
void from_json(const J& j, SingleSpecialFurniture& f) {
    ReadField(j, "Id", f.Id);
    ReadField(j, "UnClock", f.UnClock);
    ReadField(j, "Level", f.Level);
}

}  // namespace quistel
