/*
 * Builds node tweens from two callbacks, one that records the start and one that writes the
 * blended value, and drives them from one list. Add stamps each tween with the current frame; Tick
 * advances those from earlier frames, then sweeps out the ones that ended, lost their node or
 * joined a sequence. Kill and query calls skip tweens with a parent, since the sequence answers
 * for them. Tweens that have ended stay listed until the next sweep, so the queries also test
 * IsActive.
 */
#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace quistel {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The curve is at p1 for t = 0 and at p2 for t = 1; p0 and p3 only bend it. At t = 1 their terms
// cancel and p2 is left with a factor of 2, which the final 0.5 halves.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// A Catmull-Rom curve through its points, measured at a few steps per segment so that it can
// be walked at an even speed.
class CurvedPath {
public:
    static constexpr int kStepsPerSegment = 10;

    // lengths_[k] is the distance walked after k steps, so n points (two or more) give 10 * (n -
    // 1) + 1 entries that never fall, the order Sample's binary search needs.
    void Build(std::vector<Vec2> points) {
        points_ = std::move(points);
        lengths_.assign(1, 0.0f);
        if (points_.size() < 2) return;
        Vec2 previous = points_.front();
        for (std::size_t s = 0; s + 1 < points_.size(); ++s) {
            for (int i = 1; i <= kStepsPerSegment; ++i) {
                Vec2 p = At(s, static_cast<float>(i) / kStepsPerSegment);
                lengths_.push_back(lengths_.back() + std::hypot(p.x - previous.x, p.y - previous.y));
                previous = p;
            }
        }
    }

    // Turns a share of the distance into a step, then into a segment and its t. With points (0, 0)
    // and (100, 0) each step is 10 long: 0.25 gives a goal of 25, which falls in step 2, so within
    // is 2.5, the segment 0 and t 0.25. Fractions outside 0..1 hold at the end points.
    Vec2 Sample(float fraction) const {
        if (points_.empty()) return {};
        if (points_.size() < 2 || fraction <= 0) return points_.front();
        if (fraction >= 1) return points_.back();
        const float total = lengths_.back();
        std::size_t step = 0;
        // This position, even in steps, stands when the path has no length to divide.
        float within = fraction * static_cast<float>(lengths_.size() - 1);
        if (total > 0) {
            const float goal = fraction * total;
            auto it = std::upper_bound(lengths_.begin(), lengths_.end(), goal);
            step = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - lengths_.begin() - 1, 0));
            // If rounding brings the goal up to the total, the search runs off the end, and step +
            // 1 must still be a valid index.
            step = std::min(step, lengths_.size() - 2);
            const float span = lengths_[step + 1] - lengths_[step];
            within = static_cast<float>(step) + (span > 0 ? (goal - lengths_[step]) / span : 0.0f);
        }
        const float steps = static_cast<float>(kStepsPerSegment);
        std::size_t segment = std::min(static_cast<std::size_t>(within / steps), points_.size() - 2);
        return At(segment, within / steps - static_cast<float>(segment));
    }

private:
    Vec2 At(std::size_t segment, float t) const {
        const std::size_t n = points_.size();
        Vec2 p1 = points_[segment], p2 = points_[segment + 1];
        // The ends continue straight, as if the curve went one more step each way.
        Vec2 p0 = segment > 0 ? points_[segment - 1] : p1 * 2.0f - p2;
        Vec2 p3 = segment + 2 < n ? points_[segment + 2] : p2 * 2.0f - p1;
        return CatmullRom(p0, p1, p2, p3, t);
    }

    std::vector<Vec2> points_;
    std::vector<float> lengths_;
};

}  // namespace

TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    TweenHandle handle(tween);
    tweens_.push_back({std::move(tween), Engine::Get().FrameCount()});
    return handle;
}

TweenHandle TweenManager::Move(Node& node, Vec2 to, double duration) {
    // Both callbacks share this value: the first fills it when the tween starts, the second reads
    // it on each step.
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->position; }, [n, from, to](float e) { n->position = Lerp(*from, to, e); }, n));
}

// The end is worked out from the captured start: with an offset of 5, a node that drifts from 10
// to 20 during the delay ends at 25.
TweenHandle TweenManager::MoveBy(Node& node, Vec2 offset, double duration) {
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->position; },
        [n, from, offset](float e) { n->position = Lerp(*from, *from + offset, e); }, n));
}

TweenHandle TweenManager::MoveX(Node& node, float x, double duration) {
    auto from = std::make_shared<float>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->position.x; }, [n, from, x](float e) { n->position.x = Lerp(*from, x, e); },
        n));
}

TweenHandle TweenManager::MoveY(Node& node, float y, double duration) {
    auto from = std::make_shared<float>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->position.y; }, [n, from, y](float e) { n->position.y = Lerp(*from, y, e); },
        n));
}

TweenHandle TweenManager::MoveWorld(Node& node, Vec2 to, double duration) {
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->WorldPosition(); },
        [n, from, to](float e) { n->SetWorldPosition(Lerp(*from, to, e)); }, n));
}

// The clamp catches an e past 1: fading from 0 to 1, e = 1.1 is stored as 1.
TweenHandle TweenManager::Fade(Node& node, float to, double duration) {
    auto from = std::make_shared<float>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->opacity; },
        [n, from, to](float e) { n->opacity = std::clamp(Lerp(*from, to, e), 0.0f, 1.0f); }, n));
}

TweenHandle TweenManager::Scale(Node& node, Vec2 to, double duration) {
    auto from = std::make_shared<Vec2>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->scale; }, [n, from, to](float e) { n->scale = Lerp(*from, to, e); }, n));
}

// The angle is not wrapped: from 350 to 10 the node turns back through 180.
TweenHandle TweenManager::Rotate(Node& node, float degrees, double duration) {
    auto from = std::make_shared<float>();
    Node* n = &node;
    return Add(std::make_shared<Tween>(
        duration, [n, from] { *from = n->rotation; },
        [n, from, degrees](float e) { n->rotation = Lerp(*from, degrees, e); }, n));
}

TweenHandle TweenManager::Path(Node& node, std::vector<Vec2> points, double duration, PathSpace space) {
    auto path = std::make_shared<CurvedPath>();
    Node* n = &node;
    const bool world = space == PathSpace::World;
    // The node's own place goes in first, so an empty list gives a single point and the node stays
    // where it started.
    auto capture = [n, path, world, points = std::move(points)] {
        std::vector<Vec2> all;
        all.reserve(points.size() + 1);
        all.push_back(world ? n->WorldPosition() : n->position);
        all.insert(all.end(), points.begin(), points.end());
        path->Build(std::move(all));
    };
    auto apply = [n, path, world](float e) {
        Vec2 p = path->Sample(e);
        if (world) {
            n->SetWorldPosition(p);
        } else {
            n->position = p;
        }
    };
    return Add(std::make_shared<Tween>(duration, std::move(capture), std::move(apply), n));
}

TweenHandle TweenManager::Value(float from, float to, double duration, std::function<void(float)> onValue,
                                Node* owner) {
    auto apply = [from, to, onValue = std::move(onValue)](float e) {
        if (onValue) onValue(Lerp(from, to, e));
    };
    return Add(std::make_shared<Tween>(duration, nullptr, std::move(apply), owner));
}

TweenSequence TweenManager::Sequence(Node* owner) {
    auto sequence = std::make_shared<Tween>(owner);
    TweenSequence built(sequence);
    Add(std::move(sequence));
    return built;
}

void TweenManager::KillOf(const Node& node, bool complete) {
    // If a callback run by a kill adds a tween, tweens_ may reallocate; the copy keeps the walk
    // valid, and the new tween is not killed.
    auto snapshot = tweens_;
    for (auto& e : snapshot)
        if (e.tween->Parent() == nullptr && e.tween->Animates(node)) e.tween->Kill(complete);
}

void TweenManager::KillAll(bool complete) {
    auto snapshot = tweens_;
    for (auto& e : snapshot)
        if (e.tween->Parent() == nullptr) e.tween->Kill(complete);
}

bool TweenManager::IsTweening(const Node& node) const {
    for (const auto& e : tweens_)
        if (e.tween->Parent() == nullptr && e.tween->IsActive() && e.tween->Animates(node)) return true;
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (const auto& e : tweens_) n += e.tween->Parent() == nullptr && e.tween->IsActive() ? 1 : 0;
    return n;
}

void TweenManager::Tick(double, double dt) {
    const std::uint64_t frame = Engine::Get().FrameCount();
    // Callbacks may start, kill or nest tweens while this runs: walk a copy.
    auto snapshot = tweens_;
    for (auto& e : snapshot) {
        // Parent is read during the walk because an earlier callback may just have nested this
        // tween. One made in frame 7 is skipped by a tick in frame 7 and first advances in frame
        // 8.
        if (e.tween->Parent() != nullptr || e.madeInFrame >= frame) continue;
        e.tween->Advance(dt);
    }
    // The sweep works on the live list after the walk, so it also judges tweens that callbacks
    // added. The snapshot holds the removed ones until Tick returns.
    std::erase_if(tweens_, [](const Entry& e) {
        return e.tween->Parent() != nullptr || e.tween->GetState() != Tween::State::Playing ||
               !e.tween->OwnersAlive();
    });
}

}  // namespace quistel
