#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/DrawList.h"

namespace quistel {
class Engine;
class Node;
}  // namespace quistel

namespace quistel::test {

// What the engine draws, each command with the node that drew it, so a check on the draw list
// can name the node a designer has to change. The draw list itself knows no nodes: the tree
// is walked here by the engine's own rules (skipped nodes, opacity, masking parents).
class SourcedDrawList {
  public:
    static SourcedDrawList Record(Engine& engine);

    const std::vector<DrawCommand>& Commands() const { return list_.Commands(); }
    // The node that drew the command at this place in the list.
    const Node& NodeOf(std::size_t index) const { return *nodes_.at(index); }
    // Whether that node takes a tap where it is drawn, as a dialog's dim does, rather than
    // letting it through to what lies beneath.
    bool TakesTaps(std::size_t index) const { return takesTaps_.at(index); }
    // How these commands differ from a list the engine drew, or nothing when they are the same:
    // once the engine's walk changes, this one must follow before its findings can be trusted.
    std::optional<std::string> DifferenceFrom(const DrawList& drawn) const;

  private:
    void Walk(Node& node, const Affine2D& parentMap, float parentOpacity, bool clipped, Rect clip);

    DrawList list_;
    std::vector<const Node*> nodes_;
    std::vector<bool> takesTaps_;
};

}  // namespace quistel::test
