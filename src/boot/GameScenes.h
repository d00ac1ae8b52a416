#pragma once

namespace quistel {

// Registers the game's scenes with the scene manager: "Loading" (the progress bar) and
// "Lobby" (the house behind the windows and the boot component).
class GameScenes {
public:
    static void Register();
    // Starts the game at the loading screen.
    static void Start();
};

}  // namespace quistel
