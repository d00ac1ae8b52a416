/*
 * Sets the node's size along a fitted axis to its content's preferred size, and has the layout
 * service track the node once enabled.
 */
#include "engine/widgets/ContentSizeFitter.h"

#include "engine/Engine.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/LayoutService.h"

namespace quistel {

void ContentSizeFitter::Apply(int axis) {
    if (!Fits(axis)) return;
    LayoutRebuilder::SetRectSize(GetNode(), axis, LayoutRebuilder::PreferredSize(GetNode(), axis));
}

void ContentSizeFitter::OnEnable() {
    Engine::Get().Service<LayoutService>().Track(GetNode());
}

}  // namespace quistel
