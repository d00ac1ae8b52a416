#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace quistel {

// Where the visitors of the small amphitheater stand in the flat, read from
// resources/house/Amphitheater.json, in house coordinates (those of HouseLayout.json).
class AmphitheaterLayout {
public:
    static constexpr const char* kGroup = "house";
    static constexpr const char* kName = "Amphitheater";

    // The box every figure is drawn in, standing on its bottom centre.
    Vec2 figure{180, 240};
    // Feet lower than this stand in the front part of the floor and look a little larger.
    float frontBand = 392;
    // Pieces whose bottom edge is lower than this stand on the front row.
    float frontRow = 392;
    // The back edge of the floor: pieces above it (on others, on the wall) are carried in and
    // fixed from there.
    float backRow = 480;
    // Where the walkers come in and go out.
    Vec2 walkStart{2990, 298};
    // The feet of each visitor, by visitor id.
    std::map<int, Vec2> spots;

    // Takes what it can from the text; every fault is described in `problems`, and what is
    // broken keeps its default (a spot that cannot be read is left out).
    static AmphitheaterLayout Parse(const std::string& text, std::vector<std::string>& problems);
    // The shipped stage; its faults go to the log, a missing file leaves a stage without spots.
    static AmphitheaterLayout Load();
};

}  // namespace quistel
