#pragma once

#include <string>

#include "engine/Math.h"

namespace quistel {

// Where one furniture slot stands in the house: the canvas every record of the slot is drawn
// on, the canvas's bottom centre in house coordinates, and the bottom centre of its
// decoration measured from the canvas's bottom-left corner.
struct HouseSlotPlace {
    std::string name;
    Vec2 canvas{200, 200};
    Vec2 bottomCentre{};
    Vec2 decoration{100, 100};
};

}  // namespace quistel
