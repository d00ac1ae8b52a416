/*
 * Finds where the camera should look for a slot by way of the screen that lists it.
 */
#include "house/TwoDConfig.h"

#include <algorithm>

namespace quistel {

std::optional<Vec2> TwoDConfig::CameraPosOf(const std::string& slot) const {
    for (const auto& [screen, slots] : FurnitureSortByScreen) {
        if (std::find(slots.begin(), slots.end(), slot) == slots.end()) continue;
        // With 3 positions, screens 0 to 2 pass; the sign is tested before the cast, which would
        // turn -1 into a huge index.
        if (screen < 0 || static_cast<std::size_t>(screen) >= MainCameraPos.size()) return std::nullopt;
        return MainCameraPos[static_cast<std::size_t>(screen)];
    }
    return std::nullopt;
}

}  // namespace quistel
