#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

class LevelScrollerController;

// The level list's window.
class LevelWindow : public BaseWindow {
  public:
    void RegisterUIEvent() override;

    // The list on the open instance, or nothing.
    LevelScrollerController* Controller() const;
};

}  // namespace quistel
