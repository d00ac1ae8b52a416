#pragma once

#include <ostream>

namespace quistel {

// The start of the game without a window: every table, the save, the player's models, a
// short status, then the save written as on quit. Returns the process exit code.
int RunHeadlessBoot(std::ostream& out, std::ostream& err);

}  // namespace quistel
