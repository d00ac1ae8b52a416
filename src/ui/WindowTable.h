#pragma once

#include <span>
#include <string>

#include "ui/WindowEnums.h"
#include "ui/WindowType.h"

namespace quistel {

// One row of the window table: what a window is made from and how it opens.
struct WindowEntry {
    WindowType key;
    // The class later screens give the window (a plain window until one is registered).
    const char* className;
    const char* resName;
    bool resident;
    AnimType animType;
    OpenAudio openAudio;
    CloseAudio closeAudio;
    WindowLayer layer;
    WindowType selfType;
    ScenesType scenesType;
};

class WindowTable {
  public:
    // Every window, in the order the window manager registers and walks them.
    static std::span<const WindowEntry> Entries();
    // The row of a type, or nullptr for a value outside the table.
    static const WindowEntry* Find(WindowType key);
};

}  // namespace quistel
