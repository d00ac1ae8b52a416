#pragma once

namespace quistel {

// A visitor has gone from the stage; the visitor clock may bring the next one.
struct SmallAmphitheaterOverEvent {
    int Id = 0;
};

}  // namespace quistel
