#pragma once

#include "engine/Component.h"

namespace quistel {

// Base of the game's small UI components that redraw themselves on request (the task button,
// the main task rows). The base has nothing to redraw.
class CommonUISc : public Component {
  public:
    virtual void UpdateView() {}
};

}  // namespace quistel
