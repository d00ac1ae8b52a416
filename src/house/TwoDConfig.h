#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/Math.h"

namespace quistel {

// The house's screens: which slots stand on each and where the camera looks at it.
struct TwoDConfig {
    OrderedMap<int, std::vector<std::string>> FurnitureSortByScreen;
    // The camera's centre for each screen index, in house coordinates.
    std::vector<Vec2> MainCameraPos;

    // The camera's centre for the first screen, in screen order, that lists the slot; nothing
    // when no screen lists it or its screen has no camera position.
    std::optional<Vec2> CameraPosOf(const std::string& slot) const;
};

}  // namespace quistel
