#pragma once

#include "ui/WindowType.h"

namespace quistel {

// Opens a window once the player has entered the lobby (`quistel --open ChapterWindow`), so
// a screen can be reached straight from the command line.
void OpenWindowOnceInLobby(WindowType type);

}  // namespace quistel
