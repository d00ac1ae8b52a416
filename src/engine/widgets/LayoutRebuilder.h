#pragma once

namespace quistel {

class Node;
class LayoutGroup;
class ContentSizeFitter;

// Measures and sizes a subtree at once ("force a layout update"): widths first, then
// heights, since wrapped text is as high as its width makes it; within each axis the needs
// are summed from the leaves up and then applied from the top down.
class LayoutRebuilder {
  public:
    static void ForceRebuild(Node& root);
    // How long a node wants to be along an axis (0 across, 1 up): a layout group what its
    // children need, a label its text, anything else its present size.
    static float PreferredSize(const Node& node, int axis);
    // Sets the size of a node's rectangle along an axis, whatever its anchors.
    static void SetRectSize(Node& node, int axis, float size);

    static LayoutGroup* GroupOf(const Node& node);
    static ContentSizeFitter* FitterOf(const Node& node);
    // The highest node above (or at) this one whose size the layouts tie to it.
    static Node& LayoutRoot(Node& node);
};

}  // namespace quistel
