/*
 * Keeps weak references to the nodes that were announced and, on each tick, rebuilds the layouts
 * they belong to. Every tracked node is traced up to its layout root, and only the outermost roots
 * are rebuilt, so no subtree is laid out twice.
 */
#include "engine/widgets/LayoutService.h"

#include <algorithm>
#include <vector>

#include "engine/Node.h"
#include "engine/widgets/LayoutRebuilder.h"

namespace quistel {

void LayoutService::Track(Node& node) {
    auto& slot = tracked_[&node];
    // The address may belong to a node that has gone; the new one takes its place.
    if (slot.lock().get() != &node) slot = node.SharedFromThis();
}

void LayoutService::Tick(double, double) {
    RebuildAll();
}

void LayoutService::RebuildAll() {
    std::vector<std::shared_ptr<Node>> roots;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        auto node = it->second.lock();
        if (!node || node->IsDestroyed()) {
            // Gone nodes are dropped here, while inactive ones stay tracked and are laid out again
            // once active.
            it = tracked_.erase(it);
            continue;
        }
        ++it;
        if (!node->ActiveInHierarchy()) continue;
        if (LayoutRebuilder::GroupOf(*node) == nullptr &&
            LayoutRebuilder::FitterOf(*node) == nullptr)
            continue;
        auto root = LayoutRebuilder::LayoutRoot(*node).SharedFromThis();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // A root inside another root's subtree is rebuilt with it.
    auto inside = [&roots](const Node* node) {
        for (const Node* up = node->Parent(); up != nullptr; up = up->Parent())
            for (auto& r : roots)
                if (r.get() == up) return true;
        return false;
    };
    // Nesting can be judged only when all roots are known, since the map yields nodes in no set
    // order.
    std::vector<std::shared_ptr<Node>> outer;
    for (auto& r : roots)
        if (!inside(r.get())) outer.push_back(r);
    for (auto& r : outer) LayoutRebuilder::ForceRebuild(*r);
}

}  // namespace quistel
