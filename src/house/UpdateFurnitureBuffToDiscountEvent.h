#pragma once

namespace quistel {

// Buffs changed: every normal-furniture cell recomputes its discounted price.
struct UpdateFurnitureBuffToDiscountEvent {};

}  // namespace quistel
