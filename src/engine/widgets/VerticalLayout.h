#pragma once

#include "engine/widgets/LayoutGroup.h"

namespace quistel {

// Children from top to bottom.
class VerticalLayout : public LayoutGroup {
  public:
    bool IsVertical() const override { return true; }
};

}  // namespace quistel
