/*
 * Holds its members as weak pointers to their nodes and switches the others off when one goes on.
 * Toggles() filters out the dead and those that now name another group, and the other queries and
 * changes work from that list. Toggles register themselves through Toggle::SetGroup.
 */
#include "engine/widgets/ToggleGroup.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/widgets/Toggle.h"

namespace quistel {

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& weak : members_) {
        auto node = weak.lock();
        if (!node || node->IsDestroyed()) continue;
        auto* toggle = node->GetComponent<Toggle>();
        if (toggle != nullptr && toggle->Group() == this) out.push_back(toggle);
    }
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::Register(Toggle& toggle) {
    auto node = toggle.GetNode().SharedFromThis();
    // Joining also sweeps out expired nodes; joining twice keeps the first place in the order.
    std::erase_if(members_, [](const std::weak_ptr<Node>& w) { return w.expired(); });
    for (auto& w : members_)
        if (w.lock() == node) return;
    members_.push_back(node);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    const Node* node = &toggle.GetNode();
    std::erase_if(members_, [node](const std::weak_ptr<Node>& w) {
        auto n = w.lock();
        return !n || n.get() == node;
    });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (Toggle* other : Toggles()) {
        if (other == &toggle || !other->IsOn()) continue;
        other->isOn_ = false;
        other->UpdateVisuals();
        if (notify) other->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool strict = !allowSwitchOff;
    // Toggle::Set refuses to switch off the last one in a strict group, so the rule is lifted for
    // the loop and put back after it.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, notify);
    allowSwitchOff = !strict;
}

void ToggleGroup::EnsureValidState() {
    auto members = Toggles();
    if (members.empty()) return;
    auto on = ActiveToggles();
    if (on.empty()) {
        if (!allowSwitchOff) members.front()->SetIsOn(true);
        return;
    }
    // With the second and third members on, the second stays on and the third goes off.
    if (on.size() > 1) NotifyToggleOn(*on.front(), true);
}

}  // namespace quistel
