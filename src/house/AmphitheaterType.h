#pragma once

namespace quistel {

// Reward visitors can be tapped for gold; at most one Normal visitor is on stage at a time.
enum class AmphitheaterType { Reward = 1, Normal = 2 };

}  // namespace quistel
