#pragma once

namespace quistel {

// Gives the game's container the models, systems and utilities of every subsystem; the
// program calls it before the container's first use, a test before its first game.
void InstallGameContents();

}  // namespace quistel
