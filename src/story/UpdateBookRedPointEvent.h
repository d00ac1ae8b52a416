#pragma once

namespace quistel {

// The lobby's book dots are to be recomputed. Value names the red-dot kind whose entries the
// lobby clears first (1 characters, 2 special furniture, 3 decorations, 4 side stories); 0
// clears nothing.
struct UpdateBookRedPointEvent {
    int Value = 0;
};

}  // namespace quistel
