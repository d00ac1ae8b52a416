#pragma once

namespace quistel {

// The game did not start: a usage fault, a data folder it cannot use or that another game
// holds, or broken tables. (A failed script line or content check ends with 1.)
inline constexpr int kExitNotStarted = 2;

}  // namespace quistel
