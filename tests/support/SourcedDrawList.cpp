/*
 * Rebuilds the engine's draw list while remembering which node drew what. Record walks the scene
 * root, then the persistent root, into one list, and Walk extends two side vectors in step with
 * it, so one index serves all three. DifferenceFrom then compares the result, command by command,
 * with a list the engine drew.
 */
#include "support/SourcedDrawList.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace quistel::test {

namespace {

const char* KindName(DrawCommand::Kind kind) {
    switch (kind) {
        case DrawCommand::Kind::Box:
            return "box";
        case DrawCommand::Kind::Picture:
            return "picture";
        case DrawCommand::Kind::Text:
            return "text";
    }
    return "?";
}

// Every field the renderer reads; the clip only where there is one.
bool Same(const DrawCommand& a, const DrawCommand& b) {
    // Compared exactly, with no tolerance, so even a rounding difference in a map counts as a
    // difference.
    const Affine2D& m = a.transform;
    const Affine2D& n = b.transform;
    const bool sameMap =
        m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
    const bool sameClip =
        a.clipped == b.clipped && (!a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y &&
                                                  a.clip.w == b.clip.w && a.clip.h == b.clip.h));
    return a.kind == b.kind && sameMap && a.size == b.size && a.color == b.color &&
           a.cornerRadius == b.cornerRadius && a.borderWidth == b.borderWidth &&
           a.borderColor == b.borderColor && a.group == b.group && a.name == b.name &&
           a.fillMethod == b.fillMethod && a.fillAmount == b.fillAmount &&
           a.preserveAspect == b.preserveAspect && a.lines == b.lines && a.fontSize == b.fontSize &&
           a.lineHeight == b.lineHeight && a.hAlign == b.hAlign && a.vAlign == b.vAlign &&
           a.bold == b.bold && sameClip;
}

}  // namespace

SourcedDrawList SourcedDrawList::Record(Engine& engine) {
    SourcedDrawList recorded;
    recorded.Walk(engine.SceneRoot(), Affine2D{}, 1, false, {});
    recorded.Walk(engine.PersistentRoot(), Affine2D{}, 1, false, {});
    return recorded;
}

void SourcedDrawList::Walk(Node& node, const Affine2D& parentMap, float parentOpacity, bool clipped,
                           Rect clip) {
    if (!node.ActiveSelf() || node.IsDestroyed()) return;
    const Affine2D map = parentMap * node.LocalTransform();
    // A map that flattens the node, such as a scale of 0 on one axis, drops its whole subtree, as
    // does an opacity near zero below.
    if (std::abs(map.Determinant()) < 1e-12f) return;
    const float opacity = parentOpacity * node.opacity;
    if (opacity <= 0.001f) return;
    list_.currentTransform = map;
    list_.currentOpacity = opacity;
    list_.currentClipped = clipped;
    list_.currentClip = clip;
    bool clipsChildren = false, takesTaps = false;
    // Settled before anything is drawn, so commands of an earlier component are marked even when a
    // later one catches the pointer.
    for (const auto& component : node.Components())
        takesTaps = takesTaps || (component->Enabled() && component->CatchesPointer());
    for (const auto& component : node.Components()) {
        if (!component->Enabled()) continue;
        component->Draw(list_);
        // Resizing fills only the new places: if a component grows the list from 4 to 7 commands,
        // entries 4 to 6 get this node, and one that draws nothing adds none.
        nodes_.resize(list_.Size(), &node);
        takesTaps_.resize(list_.Size(), takesTaps);
        clipsChildren = clipsChildren || component->ClipsChildren();
    }
    // The node's own commands are already recorded, so its mask binds only its descendants. Nested
    // masks intersect: x 0..100 with x 60..200 leaves 60..100.
    if (clipsChildren) {
        const Rect own = map.Bounds(node.RectSize());
        clip = clipped ? clip.Intersect(own) : own;
        clipped = true;
    }
    for (Node* child : node.Children()) Walk(*child, map, opacity, clipped, clip);
}

std::optional<std::string> SourcedDrawList::DifferenceFrom(const DrawList& drawn) const {
    const auto& engine = drawn.Commands();
    const auto& walked = list_.Commands();
    const std::size_t common = std::min(engine.size(), walked.size());
    // The first mismatch is reported before any difference in length, because one extra command
    // shifts those after it.
    for (std::size_t i = 0; i < common; ++i) {
        if (Same(engine[i], walked[i])) continue;
        return fmt::format("command {}, the {} of {}, is not the engine's (a {})", i,
                           KindName(walked[i].kind), NodeOf(i).Path(), KindName(engine[i].kind));
    }
    if (engine.size() != walked.size())
        return fmt::format("the engine drew {} commands, the walk {}", engine.size(),
                           walked.size());
    return std::nullopt;
}

}  // namespace quistel::test
