#pragma once

#include <string>

namespace quistel {

// How far a special piece's fragments go towards what it needs: the bar's share (0..1, to
// two decimals) and its text, "held/needed", or "Max" at the top or when nothing is needed.
struct SpecialFurnitureProgress {
    static constexpr const char* kMax = "Max";

    float ratio = 1;
    std::string text = kMax;

    static SpecialFurnitureProgress Of(int held, int needed, bool top);
};

}  // namespace quistel
