#pragma once

#include "engine/widgets/LayoutGroup.h"

namespace quistel {

// Children from left to right.
class HorizontalLayout : public LayoutGroup {
  public:
    bool IsVertical() const override { return false; }
};

}  // namespace quistel
