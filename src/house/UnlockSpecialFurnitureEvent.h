#pragma once

#include <string>

namespace quistel {

// A special piece was assembled or raised: its collection cell redraws.
struct UnlockSpecialFurnitureEvent {
    std::string FurnitureName;
};

}  // namespace quistel
