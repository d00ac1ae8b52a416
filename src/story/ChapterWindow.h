#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

class ChapterPage;

// The chapter list's window; hiding it refreshes the lobby's chapter button.
class ChapterWindow : public BaseWindow {
  public:
    void RegisterUIEvent() override;
    void OnDisable() override;

    // The page on the open instance, or nothing.
    ChapterPage* Page() const;
};

}  // namespace quistel
