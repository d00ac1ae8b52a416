/*
 * Keeps an on/off state, shows it through a checkmark child and reports changes to handlers. The
 * group is held as a weak pointer to its node and looked up on each use, so a destroyed group
 * reads as none. Set asks the group before switching off and informs it after switching on.
 */
#include "engine/widgets/Toggle.h"

#include "engine/Node.h"
#include "engine/widgets/ToggleGroup.h"

namespace quistel {

ToggleGroup* Toggle::Group() const {
    auto node = groupNode_.lock();
    if (!node || node->IsDestroyed()) return nullptr;
    return node->GetComponent<ToggleGroup>();
}

void Toggle::SetGroup(ToggleGroup* group) {
    ToggleGroup* old = Group();
    if (old == group) return;
    if (old != nullptr) old->Unregister(*this);
    groupNode_ = group != nullptr ? group->GetNode().SharedFromThis() : std::weak_ptr<Node>{};
    if (group == nullptr) return;
    group->Register(*this);
    if (isOn_) group->NotifyToggleOn(*this, true);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* group = Group();
    // The last toggle on in a strict group stays on.
    if (!on && group != nullptr && group->Enabled() && !group->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles()) otherOn = otherOn || t != this;
        if (!otherOn) return;
    }
    isOn_ = on;
    UpdateVisuals();
    // Taken before the group is told, because handlers of other toggles run there and may destroy
    // this node.
    auto node = GetNode().SharedFromThis();
    if (on && group != nullptr) group->NotifyToggleOn(*this, notify);
    if (notify && !node->IsDestroyed())
        onValueChanged.InvokeWhile([&node] { return !node->IsDestroyed(); }, isOn_);
}

void Toggle::UpdateVisuals() {
    if (checkmarkName.empty()) return;
    Node* mark = GetNode().Find(checkmarkName);
    if (mark == nullptr) mark = GetNode().FindDeep(checkmarkName);
    // A name that finds the toggle's own node is ignored; switching off would otherwise deactivate
    // the toggle itself.
    if (mark != nullptr && mark != &GetNode()) mark->SetActive(isOn_);
}

bool Toggle::OnTap() {
    if (interactable) SetIsOn(!isOn_);
    return true;
}

}  // namespace quistel
