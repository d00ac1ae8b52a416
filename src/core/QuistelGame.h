#pragma once

#include "arch/GameContainer.h"

namespace quistel {

// The game's container: every model, system and utility is reached through it.
class QuistelGame : public GameContainer {
public:
    // The process-wide container, made and initialised on first use. A table fault while the
    // read-only tables load propagates and leaves no half-made container behind.
    static QuistelGame& Interface();
    static bool Exists();
    // Registers the models and systems that load the save; runs once per run, after the save
    // file is in place. A second call is refused.
    static void InitData();
    static bool DataRegistered();
    // Drops the container (a test, or a new start of the game inside one process).
    static void Reset();

private:
    void Init();
    void RegisterData();
    bool dataRegistered_ = false;
};

}  // namespace quistel
