#pragma once

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/widgets/Padding.h"

namespace quistel {

class Node;

// Lines up the active children of its node one after another, top to bottom or left to
// right, with spacing and padding, and aligns the row within the node. It can also set the
// children's sizes to what they prefer (labels their text, groups their children). Children
// it places hang from the node's top-left corner. Layouts settle once a frame, and at once
// through LayoutRebuilder::ForceRebuild.
class LayoutGroup : public Component {
  public:
    float spacing = 0;
    Padding padding;
    HAlign childAlignH = HAlign::Left;
    VAlign childAlignV = VAlign::Top;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    // With the size controlled: fill the free width (height) rather than stop at preferred.
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    virtual bool IsVertical() const = 0;
    // What the children need along an axis (0 across, 1 up), known after a rebuild.
    float Preferred(int axis) const { return preferred_[axis == 0 ? 0 : 1]; }

    void OnEnable() override;

    // The two halves of a rebuild, called by LayoutRebuilder for each axis: first the
    // children's needs are summed (children before parents), then they are placed.
    void CalculateLayout(int axis);
    void SetLayout(int axis);

  private:
    bool Controls(int axis) const { return axis == 0 ? controlChildWidth : controlChildHeight; }
    bool Expands(int axis) const {
        return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    }
    float ChildSize(const Node& child, int axis) const;
    float AlignmentFactor(int axis) const;

    float preferred_[2] = {0, 0};
};

}  // namespace quistel
