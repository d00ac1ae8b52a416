#pragma once

#include <functional>

#include "arch/GameContainer.h"

namespace quistel {

// The game's container: every model, system and utility is reached through it. What it holds
// is handed in by the program's wiring, so the subsystems reach each other through it while
// this layer knows none of them.
class QuistelGame : public GameContainer {
public:
    // What goes into the container: `tables` when it is made (the read-only tables and the
    // services), `playerData` once the save is in place, in the order the models read the save.
    struct Contents {
        std::function<void(QuistelGame&)> tables;
        std::function<void(QuistelGame&)> playerData;
    };
    // Given before the first use; it outlasts Reset.
    static void SetContents(Contents contents);

    // The process-wide container, made and initialised on first use. A table fault while the
    // read-only tables load propagates and leaves no half-made container behind. Without
    // contents there is nothing to make, which is a fault of the wiring (std::logic_error).
    static QuistelGame& Interface();
    static bool Exists();
    // Registers the models and systems that load the save; runs once per run, after the save
    // file is in place. A second call is refused.
    static void InitData();
    static bool DataRegistered();
    // Drops the container (a test, or a new start of the game inside one process).
    static void Reset();

private:
    bool dataRegistered_ = false;
};

}  // namespace quistel
