#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ease.h"

namespace quistel {

class Node;

// How a tween that runs more than once plays its later rounds: from the start again, or
// back and forth.
enum class LoopType { Restart, Yoyo };

// One running animation: either a tweener that drives one value from its start (read when it
// starts) to its end, or a sequence that places tweeners, intervals and callbacks on a
// timeline. Tweens are made and ticked by the TweenManager and reached through TweenHandle and
// TweenSequence; a tween whose owner node is destroyed dies quietly, whatever it contains.
class Tween {
public:
    enum class State { Playing, Completed, Killed };

    // A tweener: `capture` reads the start value when the tween starts, `apply` sets the value
    // for an eased fraction (0 at the start, 1 at the end). Both touch only the owner, so
    // they run only while it lives.
    Tween(double duration, std::function<void()> capture, std::function<void(float)> apply, Node* owner);
    // An empty sequence.
    explicit Tween(Node* owner);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    double delay = 0;
    // Rounds to play; -1 plays forever. 0 and 1 both play once.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // The usual default of tween libraries; constant-speed movement asks for Linear.
    Ease ease = Ease::OutQuad;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;

    bool IsSequence() const { return sequence_; }
    State GetState() const { return Root()->state_; }
    // Playing, and every node it animates is still there.
    bool IsActive() const;
    // Whether the tween has been moved forward at least once (it is then fixed in shape).
    bool HasAdvanced() const { return advanced_; }
    // The outermost sequence holding this tween, or the tween itself.
    Tween* Root();
    const Tween* Root() const;
    Tween* Parent() const { return parent_; }

    // One round, without the delay; a sequence's round is its timeline.
    double CycleDuration() const { return sequence_ ? timelineEnd_ : duration_; }
    // Delay and every round; infinity for a tween that loops forever.
    double TotalDuration() const;
    bool OwnersAlive() const;
    bool Animates(const Node& node) const;

    // Sequence building; false (with the reason logged) when the child cannot be placed.
    bool Append(const std::shared_ptr<Tween>& child);
    bool Join(const std::shared_ptr<Tween>& child);
    bool Insert(double at, const std::shared_ptr<Tween>& child);
    bool AppendInterval(double seconds);
    bool AppendCallback(std::function<void()> call);
    bool InsertCallback(double at, std::function<void()> call);

    // Moves an outermost tween forward by dt on the engine clock.
    void Advance(double dt);
    // Stops the tween (the outermost sequence when this one is nested). With complete, it first
    // jumps to its end as if the time had passed: values land on their ends, callbacks on the
    // way run and so does onComplete. Nothing runs once an animated node is gone.
    void Kill(bool complete);
    // Marks the tween dead without running anything (its owner went away).
    void Drop();

private:
    struct Item {
        double at = 0;
        std::shared_ptr<Tween> tween;
        std::function<void()> call;
        bool fired = false;
    };

    bool OwnerAlive() const;
    bool RootLive() const;
    int Rounds() const;
    bool CanChange(const char* what) const;
    void Place(double at, Item item);
    bool PlayTo(double to);
    bool PlayRound(double t, bool entering);
    void RenderAt(double local);
    void RewindChildren(bool render);
    void ResetPlayhead();
    void Finish();
    bool ApplyEased(float fraction);

    bool sequence_ = false;
    double duration_ = 0;
    std::function<void()> capture_;
    std::function<void(float)> apply_;
    std::weak_ptr<Node> owner_;
    bool hasOwner_ = false;

    std::vector<Item> items_;
    double timelineEnd_ = 0;
    double lastStart_ = 0;
    Tween* parent_ = nullptr;

    State state_ = State::Playing;
    double pos_ = 0;
    std::int64_t round_ = 0;
    bool roundEntered_ = false;
    bool started_ = false;
    bool captured_ = false;
    bool startFired_ = false;
    bool done_ = false;
    bool advanced_ = false;
    bool processing_ = false;
    bool completeRequested_ = false;
    bool completing_ = false;
    std::int64_t completeRound_ = 0;
};

}  // namespace quistel
