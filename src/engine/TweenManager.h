#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/TweenHandle.h"
#include "engine/TweenSequence.h"

namespace quistel {

class Node;

// Where a path's points lie: in the node's parent (like `position`) or in root coordinates.
enum class PathSpace { Local, World };

// Plays every tween on the engine clock. A tween starts counting on the first tick after the
// frame it was made in, reads its start value when it starts (after its delay), and lands
// exactly on its end value. Each tween belongs to the node it animates (a sequence or a value
// tween to the node given, if any) and ends without a word when that node is destroyed.
class TweenManager : public EngineService {
public:
    // Local position.
    TweenHandle Move(Node& node, Vec2 to, double duration);
    TweenHandle MoveBy(Node& node, Vec2 offset, double duration);
    TweenHandle MoveX(Node& node, float x, double duration);
    TweenHandle MoveY(Node& node, float y, double duration);
    // Position in root coordinates.
    TweenHandle MoveWorld(Node& node, Vec2 to, double duration);
    // The node's own opacity, kept within 0..1.
    TweenHandle Fade(Node& node, float to, double duration);
    TweenHandle Scale(Node& node, Vec2 to, double duration);
    TweenHandle Scale(Node& node, float to, double duration) { return Scale(node, Vec2{to, to}, duration); }
    // Degrees, counter-clockwise, straight from the current angle to the given one.
    TweenHandle Rotate(Node& node, float degrees, double duration);
    // A smooth curve (Catmull-Rom) from where the node is through every point in turn, at an
    // even speed along the curve before easing.
    TweenHandle Path(Node& node, std::vector<Vec2> points, double duration, PathSpace space = PathSpace::Local);
    // A float from `from` to `to`, handed to `onValue` on every tick; with an owner it ends
    // when that node goes. With a short duration and OnComplete it is a timer.
    TweenHandle Value(float from, float to, double duration, std::function<void(float)> onValue,
                      Node* owner = nullptr);
    TweenSequence Sequence(Node* owner = nullptr);

    // Ends every tween that animates this node (a sequence as a whole).
    void KillOf(const Node& node, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const Node& node) const;
    // Tweens playing on their own (a sequence counts once).
    std::size_t ActiveCount() const;

    void Tick(double now, double dt) override;

private:
    TweenHandle Add(std::shared_ptr<Tween> tween);

    struct Entry {
        std::shared_ptr<Tween> tween;
        std::uint64_t madeInFrame;
    };
    std::vector<Entry> tweens_;
};

}  // namespace quistel
