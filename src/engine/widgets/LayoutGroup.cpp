/*
 * Computes how much room a node's children need and then places them, one axis per call.
 * CalculateLayout stores the need in preferred_, where a parent group or a fitter can read it
 * through LayoutRebuilder; SetLayout reads the node's present size and positions the children
 * inside it. SetLayout asks for the child sizes again rather than reusing the stored sum. The
 * needs of nested groups must therefore be calculated before either step runs on their parent.
 */
#include "engine/widgets/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/LayoutService.h"

namespace quistel {

namespace {

// Inactive and destroyed children take up neither room nor spacing, since both layout steps count
// only this list.
std::vector<Node*> LaidOutChildren(const Node& node) {
    std::vector<Node*> out;
    for (Node* child : node.Children())
        if (child->ActiveSelf() && !child->IsDestroyed()) out.push_back(child);
    return out;
}

float Along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Re-hangs a child from the parent's top-left corner without moving or resizing it.
void HangFromTopLeft(Node& child) {
    // Heights run upward in anchor space, so y = 1 is the top edge.
    const Vec2 topLeft{0, 1};
    if (child.anchorMin == topLeft && child.anchorMax == topLeft) return;
    Node* parent = child.Parent();
    Vec2 ps = parent != nullptr ? parent->RectSize() : Vec2{};
    Vec2 s = child.RectSize();
    float ax = child.anchorMin.x + (child.anchorMax.x - child.anchorMin.x) * child.pivot.x;
    float ay = child.anchorMin.y + (child.anchorMax.y - child.anchorMin.y) * child.pivot.y;
    // The old edges must be worked out before the anchors change. A 40 x 20 child centred in a 200
    // x 100 parent, with centre pivot and position 0, has left 80 and bottom 40; its new position
    // is {100, -50}, the same spot on screen.
    float left = ps.x * ax + child.position.x - child.pivot.x * s.x;
    float bottom = ps.y * ay + child.position.y - child.pivot.y * s.y;
    child.anchorMin = child.anchorMax = topLeft;
    child.size = s;
    child.position = {left + child.pivot.x * s.x, bottom - ps.y + child.pivot.y * s.y};
}

// `offset` is measured from the parent's left edge (axis 0) or top edge (axis 1).
void PlaceChild(Node& child, int axis, float offset, float size, bool setSize) {
    if (axis == 0) {
        if (setSize) child.size.x = size;
        child.position.x = offset + child.pivot.x * size;
    } else {
        if (setSize) child.size.y = size;
        // Positions grow upward while offsets grow downward, hence the signs: offset 10, height 20
        // and pivot 0.5 give -20.
        child.position.y = -offset - (1 - child.pivot.y) * size;
    }
}

}  // namespace

void LayoutGroup::OnEnable() {
    Engine::Get().Service<LayoutService>().Track(GetNode());
}

float LayoutGroup::ChildSize(const Node& child, int axis) const {
    // A child that sizes itself will have its preferred size by the time it is drawn.
    auto* fitter = LayoutRebuilder::FitterOf(child);
    if (Controls(axis) || (fitter != nullptr && fitter->Fits(axis)))
        return LayoutRebuilder::PreferredSize(child, axis);
    return Along(child.RectSize(), axis);
}

float LayoutGroup::AlignmentFactor(int axis) const {
    if (axis == 0)
        return childAlignH == HAlign::Left ? 0.0f : childAlignH == HAlign::Center ? 0.5f : 1.0f;
    return childAlignV == VAlign::Top ? 0.0f : childAlignV == VAlign::Middle ? 0.5f : 1.0f;
}

void LayoutGroup::CalculateLayout(int axis) {
    const auto children = LaidOutChildren(GetNode());
    // True along the direction the children are lined up: axis 1 for a vertical group, axis 0 for
    // a horizontal one.
    const bool main = (axis == 1) == IsVertical();
    float total = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float content = 0;
    for (Node* child : children) {
        float s = ChildSize(*child, axis);
        // Heights 50, 80 and 30 in a vertical group with spacing 10 and padding 5 at both ends
        // need 160 + 20 + 10 = 190; across the row only the widest child counts.
        content = main ? content + s : std::max(content, s);
    }
    if (main && children.size() > 1) content += spacing * static_cast<float>(children.size() - 1);
    preferred_[axis == 0 ? 0 : 1] = total + content;
}

void LayoutGroup::SetLayout(int axis) {
    const auto children = LaidOutChildren(GetNode());
    // Leaving here also keeps children.size() - 1 below from wrapping around.
    if (children.empty()) return;
    const bool main = (axis == 1) == IsVertical();
    const float start = axis == 0 ? padding.left : padding.top;
    const float inner = Along(GetNode().RectSize(), axis) -
                        (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    const float factor = AlignmentFactor(axis);
    // PlaceChild writes size and position directly, which is right only once both anchors sit at
    // the top-left corner.
    for (Node* child : children) HangFromTopLeft(*child);

    if (!main) {
        for (Node* child : children) {
            float size = ChildSize(*child, axis);
            // In an inner width of 100, a controlled child that prefers 140 is held to 100 unless
            // it expands, which gives 100 as well; one that prefers 60 keeps 60 and, centred,
            // starts 20 in.
            if (Controls(axis)) size = Expands(axis) ? inner : std::min(inner, size);
            PlaceChild(*child, axis, start + (inner - size) * factor, size, Controls(axis));
        }
        return;
    }
    std::vector<float> sizes;
    sizes.reserve(children.size());
    float total = spacing * static_cast<float>(children.size() - 1);
    for (Node* child : children) {
        sizes.push_back(ChildSize(*child, axis));
        total += sizes.back();
    }
    // Children of 50 and 70 with spacing 10 total 130; in 200 each gains 35 and becomes 85 and
    // 105. Sizes are never reduced here: when the total exceeds the room, alignment decides which
    // end the excess passes.
    if (Controls(axis) && Expands(axis) && total < inner) {
        const float extra = (inner - total) / static_cast<float>(children.size());
        for (float& s : sizes) s += extra;
        total = inner;
    }
    float offset = start + (inner - total) * factor;
    for (std::size_t i = 0; i < children.size(); ++i) {
        PlaceChild(*children[i], axis, offset, sizes[i], Controls(axis));
        offset += sizes[i] + spacing;
    }
}

}  // namespace quistel
