/*
 * Walks a subtree twice for each axis, once to gather needs and once to apply sizes. The gathering
 * pass visits children before their parent, and the applying pass a parent before its children,
 * because a child's room depends on what its parent has just received. The lookups for groups,
 * fitters and labels skip disabled components.
 */
#include "engine/widgets/LayoutRebuilder.h"

#include "engine/Node.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutGroup.h"

namespace quistel {

namespace {

bool LaidOut(const Node& node) {
    return node.ActiveSelf() && !node.IsDestroyed();
}

void Calculate(Node& node, int axis) {
    for (Node* child : node.Children())
        if (LaidOut(*child)) Calculate(*child, axis);
    if (auto* group = LayoutRebuilder::GroupOf(node)) group->CalculateLayout(axis);
}

// The fitter runs before the group, so the group shares out the size the node has after fitting.
void Apply(Node& node, int axis) {
    if (auto* fitter = LayoutRebuilder::FitterOf(node)) fitter->Apply(axis);
    if (auto* group = LayoutRebuilder::GroupOf(node)) group->SetLayout(axis);
    for (Node* child : node.Children())
        if (LaidOut(*child)) Apply(*child, axis);
}

}  // namespace

LayoutGroup* LayoutRebuilder::GroupOf(const Node& node) {
    for (auto& c : node.Components())
        if (auto* group = dynamic_cast<LayoutGroup*>(c.get()); group != nullptr && group->Enabled())
            return group;
    return nullptr;
}

ContentSizeFitter* LayoutRebuilder::FitterOf(const Node& node) {
    for (auto& c : node.Components())
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c.get());
            fitter != nullptr && fitter->Enabled())
            return fitter;
    return nullptr;
}

// An enabled group wins over a label on the same node, and its answer is the one its last
// CalculateLayout stored. A label's height is taken at the node's present width, so the width has
// to be settled first.
float LayoutRebuilder::PreferredSize(const Node& node, int axis) {
    if (auto* group = GroupOf(node)) return group->Preferred(axis);
    for (auto& c : node.Components()) {
        auto* label = dynamic_cast<Label*>(c.get());
        if (label == nullptr || !label->Enabled()) continue;
        return axis == 0 ? label->PreferredWidth() : label->PreferredHeight(node.RectSize().x);
    }
    Vec2 s = node.RectSize();
    return axis == 0 ? s.x : s.y;
}

void LayoutRebuilder::SetRectSize(Node& node, int axis, float size) {
    Vec2 parentSize = node.Parent() != nullptr ? node.Parent()->RectSize() : Vec2{};
    // The size field is what is added to the anchors' span: to be 150 wide in a 200 wide parent
    // with anchors 0 and 1, it becomes -50.
    if (axis == 0)
        node.size.x = size - parentSize.x * (node.anchorMax.x - node.anchorMin.x);
    else
        node.size.y = size - parentSize.y * (node.anchorMax.y - node.anchorMin.y);
}

Node& LayoutRebuilder::LayoutRoot(Node& node) {
    Node* root = &node;
    // The climb stops at the first parent with neither group nor fitter, even if one sits higher
    // up.
    while (root->Parent() != nullptr &&
           (GroupOf(*root->Parent()) != nullptr || FitterOf(*root->Parent()) != nullptr))
        root = root->Parent();
    return *root;
}

void LayoutRebuilder::ForceRebuild(Node& root) {
    if (root.IsDestroyed()) return;
    // Holds the root alive until both axes are done.
    auto keep = root.SharedFromThis();
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis);
        Apply(root, axis);
    }
}

}  // namespace quistel
