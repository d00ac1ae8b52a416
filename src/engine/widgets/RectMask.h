#pragma once

#include "engine/Component.h"

namespace quistel {

// Shows and hits its node's children only inside the node's rectangle.
class RectMask : public Component {
  public:
    bool ClipsChildren() const override { return true; }
};

}  // namespace quistel
