#pragma once

#include <string>

namespace quistel {

// A furniture slot (or special piece) now shows record `Id` in the house; 0 shows nothing new.
// `IsPlayParticle` flies the level-up particle, `NeedCarryAnim` has the new piece carried in.
struct NormalFurnitureLevelEvent {
    std::string Furniture;
    int Id = 0;
    bool IsPlayParticle = false;
    bool NeedCarryAnim = false;
};

}  // namespace quistel
