#pragma once

#include "ui/AnimType.h"

namespace quistel {

// The scene a window belongs to; every window of the game is a lobby window.
enum class ScenesType { None = 0, Lobby = 1 };

// Per-window audio flags kept with the window table; nothing plays a sound from them.
enum class OpenAudio { Close = 0, Open = 1 };
enum class CloseAudio { Close = 0, Open = 1 };

// The layer of the UI root an open window hangs under.
enum class WindowLayer { WorkStation, NoticeStation };

}  // namespace quistel
