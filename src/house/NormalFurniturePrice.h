#pragma once

#include <cstdint>

namespace quistel {

// Furniture prices with their discounts, in whole ten-thousandths so that a discount of 18 %
// on 1000 gold is 820 and not the 821 a float would round up to.
class NormalFurniturePrice {
  public:
    static constexpr std::int64_t kWhole = 10000;

    // ceil(base x (10000 - discount) / 10000), never below 0 (a purchase never pays the
    // player) and never above what an int holds.
    static int Discounted(std::int32_t base, std::int64_t discountTenThousandths);
};

}  // namespace quistel
