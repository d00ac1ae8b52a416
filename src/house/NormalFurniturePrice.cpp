#include "house/NormalFurniturePrice.h"

#include <algorithm>
#include <limits>

namespace quistel {

int NormalFurniturePrice::Discounted(std::int32_t base, std::int64_t discountTenThousandths) {
    // A surcharge (a negative discount) is held to ten thousand times the price, so the
    // product stays well inside 64 bits.
    const std::int64_t share =
        kWhole - std::clamp<std::int64_t>(discountTenThousandths, -kWhole * kWhole, kWhole);
    const std::int64_t product = std::max<std::int64_t>(base, 0) * share;
    const std::int64_t price = (product + kWhole - 1) / kWhole;
    return static_cast<int>(std::clamp<std::int64_t>(price, 0, std::numeric_limits<int>::max()));
}

}  // namespace quistel
