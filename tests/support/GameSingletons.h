#pragma once

namespace quistel::test {

// What a run of the game keeps in the process (the engine and its tree, the container, the
// request layer, the login chain's memory, the stores, the ad network, the loaded tables),
// forgotten, so the next game in the same test process starts as a fresh start of the game.
class GameSingletons {
  public:
    static void Forget();
};

}  // namespace quistel::test
