/*
 * Runs the click handlers while holding the node, so the check between them outlives its
 * destruction.
 */
#include "engine/widgets/Button.h"

#include "engine/Node.h"

namespace quistel {

void Button::Click() {
    if (!interactable) return;
    auto node = GetNode().SharedFromThis();
    onClick.InvokeWhile([&node] { return !node->IsDestroyed(); });
}

bool Button::OnTap() {
    Click();
    return true;
}

}  // namespace quistel
