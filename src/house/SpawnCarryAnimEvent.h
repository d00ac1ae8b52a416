#pragma once

#include <functional>

#include "engine/Math.h"
#include "house/NormalFurnitureLevelEvent.h"

namespace quistel {

// A carrier is to bring a new piece to `AimPos` (house coordinates) and then call `Cb(obj)`.
// Nobody listening means nobody calls `Cb`: the sender must not wait for ever.
struct SpawnCarryAnimEvent {
    Vec2 AimPos;
    std::function<void(const NormalFurnitureLevelEvent&)> Cb;
    NormalFurnitureLevelEvent obj;
};

}  // namespace quistel
