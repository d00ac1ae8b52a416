#pragma once

#include <string>

namespace quistel {

// A slot's scene-level lock has just opened: its cell redraws.
struct UnlockNormalFurnitureEvent {
    std::string FurnitureName;
};

}  // namespace quistel
