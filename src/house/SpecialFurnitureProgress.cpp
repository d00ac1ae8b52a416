#include "house/SpecialFurnitureProgress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace quistel {

SpecialFurnitureProgress SpecialFurnitureProgress::Of(int held, int needed, bool top) {
    // A count of 0 needed would divide by zero: nothing more is asked for.
    if (top || needed <= 0) return {};
    const double share = std::clamp(static_cast<double>(held) / needed, 0.0, 1.0);
    return {static_cast<float>(std::round(share * 100) / 100), fmt::format("{}/{}", held, needed)};
}

}  // namespace quistel
