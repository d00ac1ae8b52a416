#pragma once

#include <functional>

#include "engine/Math.h"
#include "house/NormalFurnitureLevelEvent.h"

namespace quistel {

// The house wants the hammering played at `AimPos` (house coordinates); `Cb` is called once
// it is over. Nobody listening means nobody calls `Cb`: the sender must not wait for ever.
struct FurnitureUpdateAnimEvent {
    Vec2 AimPos;
    std::function<void()> Cb;
    NormalFurnitureLevelEvent obj;
};

}  // namespace quistel
