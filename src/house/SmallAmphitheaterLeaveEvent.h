#pragma once

#include "engine/Math.h"

namespace quistel {

// A visitor is done: the stage walks it out from `StartPoint` (stage coordinates).
struct SmallAmphitheaterLeaveEvent {
    int Id = 0;
    Vec2 StartPoint;
};

}  // namespace quistel
