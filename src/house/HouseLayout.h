#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "house/HouseSlotPlace.h"
#include "house/TwoDConfig.h"

namespace quistel {

// The flat's geometry, read from resources/house/HouseLayout.json: its size, the screens
// with their slots and camera positions, and where each slot stands, back to front.
class HouseLayout {
public:
    static constexpr const char* kGroup = "house";
    static constexpr const char* kName = "HouseLayout";

    Vec2 world{2880, 1280};
    Vec2 decorationCanvas{96, 96};
    // In drawing order: what stands further back comes first.
    std::vector<HouseSlotPlace> slots;
    TwoDConfig config;

    const HouseSlotPlace* Slot(std::string_view name) const;

    // Takes what it can from the text; every fault is described in `problems`, and what is
    // broken keeps its default (a slot without a valid place is left out).
    static HouseLayout Parse(const std::string& text, std::vector<std::string>& problems);
    // The shipped layout; its faults go to the log, a missing file leaves an empty flat.
    static HouseLayout Load();
};

}  // namespace quistel
