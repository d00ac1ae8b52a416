#pragma once

#include "engine/Component.h"

namespace quistel {

// Sizes its own node to what the node's content prefers: a label's text, a layout group's
// children. The node grows and shrinks about its pivot.
class ContentSizeFitter : public Component {
  public:
    enum class Fit { Unconstrained, PreferredSize };

    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    bool Fits(int axis) const {
        return (axis == 0 ? horizontalFit : verticalFit) == Fit::PreferredSize;
    }
    void Apply(int axis);

    void OnEnable() override;
};

}  // namespace quistel
