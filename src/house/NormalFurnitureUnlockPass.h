#pragma once

#include <functional>
#include <string>

namespace quistel {

// The unlock pass the lobby runs when it is shown and whenever the flat's level changes to
// `sceneLevel`. A locked slot whose record's level is reached unlocks (it can now be bought);
// a bought slot whose record needs exactly this level drops its lock. Each such slot's cell
// redraws, and `scrollTo` (which may be empty) brings the strip to it, in slot order.
void RunNormalFurnitureUnlockPass(int sceneLevel,
                                  const std::function<void(const std::string& slot)>& scrollTo);

}  // namespace quistel
