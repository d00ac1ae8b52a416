#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "ui/WindowType.h"

namespace quistel {

struct GameRunOptions {
    std::filesystem::path dataDir;
    std::filesystem::path script;       // headless only; empty: play until the lobby is up
    std::filesystem::path screenshots;  // where a script's screenshots go
    std::optional<WindowType> openWindow;  // opened once the player is in the lobby
};

// The game without a window, on virtual time: a script, or a start that stops once the
// lobby is up and prints the player's status. Returns the exit code.
int RunHeadless(const GameRunOptions& options, std::ostream& out, std::ostream& err);

// The game in its window; without a display it runs headless instead.
int RunWindowed(const GameRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace quistel
