/*
 * Moves tweens and sequences along their timelines and fires their callbacks. Advance and Finish
 * work on the outermost tween and call PlayTo, which cuts the time into rounds; PlayRound then
 * applies an eased value or passes local time down to the items. RenderAt sets the values for a
 * given time without moving a playhead or firing callbacks, which serves rewinding and backward
 * rounds. Whether a tree still plays is kept in its outermost tween: a callback may end it, so
 * RootLive is asked again before the step goes on, and false travels up through PlayTo to stop it.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "platform/Log.h"

namespace quistel {

namespace {

// Times that differ by less than this are the same moment: ten steps of 0.1 s end a 1 s tween.
constexpr double kEps = 1e-9;
// A tween looping very fast over a long step fires its round callbacks at most this often.
constexpr int kMaxRoundsPerStep = 100000;

}  // namespace

Tween::Tween(double duration, std::function<void()> capture, std::function<void(float)> apply, Node* owner)
    : duration_(std::max(0.0, duration)), capture_(std::move(capture)), apply_(std::move(apply)) {
    if (owner != nullptr) {
        owner_ = owner->SharedFromThis();
        // An empty weak pointer alone could not tell a tween made without an owner from one whose
        // owner is gone.
        hasOwner_ = true;
    }
}

Tween::Tween(Node* owner) : sequence_(true) {
    if (owner != nullptr) {
        owner_ = owner->SharedFromThis();
        hasOwner_ = true;
    }
}

Tween* Tween::Root() {
    Tween* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return t;
}

const Tween* Tween::Root() const {
    const Tween* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return t;
}

bool Tween::IsActive() const { return RootLive(); }

int Tween::Rounds() const {
    // A round of no length plays once whatever loops says; repeating it would not move time
    // forward.
    if (CycleDuration() <= kEps) return 1;
    if (loops < 0) return -1;
    return std::max(1, loops);
}

double Tween::TotalDuration() const {
    const int rounds = Rounds();
    if (rounds < 0) return std::numeric_limits<double>::infinity();
    return delay + CycleDuration() * rounds;
}

bool Tween::OwnerAlive() const {
    if (!hasOwner_) return true;
    auto owner = owner_.lock();
    return owner && !owner->IsDestroyed();
}

bool Tween::OwnersAlive() const {
    if (!OwnerAlive()) return false;
    for (const auto& item : items_)
        if (item.tween && !item.tween->OwnersAlive()) return false;
    return true;
}

bool Tween::Animates(const Node& node) const {
    if (hasOwner_ && owner_.lock().get() == &node) return true;
    for (const auto& item : items_)
        if (item.tween && item.tween->Animates(node)) return true;
    return false;
}

bool Tween::RootLive() const {
    const Tween* root = Root();
    return root->state_ == State::Playing && root->OwnersAlive();
}

bool Tween::CanChange(const char* what) const {
    if (!sequence_) {
        Log::Get().error("Tween: {} needs a sequence", what);
        return false;
    }
    if (advanced_ || state_ != State::Playing) {
        Log::Get().error("Tween: a sequence that has begun playing cannot take {}", what);
        return false;
    }
    // The parent's timeline was measured when this sequence was inserted, so growing it now would
    // leave that length wrong.
    if (parent_ != nullptr) {
        Log::Get().error("Tween: a sequence inside another cannot take {}", what);
        return false;
    }
    return true;
}

// PlayRound stops at the first item beyond the playhead, so items_ has to stay sorted by time.
void Tween::Place(double at, Item item) {
    at = std::max(0.0, at);
    item.at = at;
    // Items stay in time order; equal times keep the order they were added in.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double t, const Item& existing) { return t < existing.at; });
    items_.insert(pos, std::move(item));
}

bool Tween::Append(const std::shared_ptr<Tween>& child) {
    // Saved before Insert moves timelineEnd_. After a 1 s and a 2 s tween are appended, lastStart_
    // is 1, so a joined 3 s tween also starts at 1 and the timeline ends at 4.
    const double at = timelineEnd_;
    if (!Insert(at, child)) return false;
    lastStart_ = at;
    return true;
}

bool Tween::Join(const std::shared_ptr<Tween>& child) { return Insert(lastStart_, child); }

bool Tween::Insert(double at, const std::shared_ptr<Tween>& child) {
    if (!CanChange("another tween")) return false;
    if (!child || child->state_ != State::Playing) {
        Log::Get().error("Tween: a finished or missing tween cannot join a sequence");
        return false;
    }
    if (child->parent_ != nullptr || child->advanced_) {
        Log::Get().error("Tween: only a tween that has not begun and is in no sequence can join one");
        return false;
    }
    for (const Tween* t = this; t != nullptr; t = t->parent_) {
        if (t == child.get()) {
            Log::Get().error("Tween: a sequence cannot hold itself");
            return false;
        }
    }
    // The infinite TotalDuration of an endless child would push timelineEnd_ to infinity, and
    // nothing appended after it could be reached.
    if (child->loops < 0) {
        Log::Get().warn("Tween: a tween looping forever plays once inside a sequence");
        child->loops = 1;
    }
    child->parent_ = this;
    Place(at, Item{0, child, {}, false});
    timelineEnd_ = std::max(timelineEnd_, std::max(0.0, at) + child->TotalDuration());
    return true;
}

bool Tween::AppendInterval(double seconds) {
    if (!CanChange("an interval")) return false;
    timelineEnd_ += std::max(0.0, seconds);
    return true;
}

bool Tween::AppendCallback(std::function<void()> call) { return InsertCallback(timelineEnd_, std::move(call)); }

bool Tween::InsertCallback(double at, std::function<void()> call) {
    if (!CanChange("a callback")) return false;
    Place(at, Item{0, nullptr, std::move(call), false});
    timelineEnd_ = std::max(timelineEnd_, std::max(0.0, at));
    return true;
}

bool Tween::ApplyEased(float fraction) {
    if (!OwnerAlive()) return false;
    // Both ends bypass the ease curve, so the fraction applied there is exactly 0 or 1.
    float eased = fraction <= 0 ? 0.0f : (fraction >= 1 ? 1.0f : EaseValue(ease, fraction));
    if (apply_) apply_(eased);
    return RootLive();
}

// Takes a time counted from the tween's own beginning, delay included, not a step. With delay 0.5,
// duration 1 and two loops, PlayTo(2) gives end 1.5: round 0 plays to its end, onStepComplete
// runs, and round 1 plays to 0.5. False means that the tree no longer plays and the caller must
// stop.
bool Tween::PlayTo(double to) {
    if (done_) return true;
    advanced_ = true;
    const double total = TotalDuration();
    to = std::max(to, 0.0);
    if (to + kEps >= total) to = total;
    if (!started_) {
        if (to + kEps < delay) {
            pos_ = std::max(pos_, to);
            return true;
        }
        started_ = true;
        // ResetPlayhead leaves captured_ and startFired_ alone, so a replay inside a looping
        // sequence keeps the start value read first and does not run onStart again.
        if (!captured_) {
            captured_ = true;
            if (capture_ && OwnerAlive()) capture_();
        }
        if (!startFired_) {
            startFired_ = true;
            if (onStart) {
                onStart();
                if (!RootLive()) return false;
            }
        }
    }
    const double cycle = CycleDuration();
    const int rounds = Rounds();
    double local = std::max(pos_ - delay, 0.0);
    const double end = std::max(to - delay, 0.0);
    int guard = 0;
    for (;; ++guard) {
        if (guard == kMaxRoundsPerStep) {
            // Far behind: skip the rounds in between rather than stall the frame.
            round_ = static_cast<std::int64_t>(std::floor(end / cycle));
            if (rounds > 0) round_ = std::min<std::int64_t>(round_, rounds - 1);
            roundEntered_ = false;
            break;
        }
        const double roundStart = static_cast<double>(round_) * cycle;
        const double roundEnd = roundStart + cycle;
        const double segmentEnd = std::min(end, roundEnd);
        const bool entering = !roundEntered_;
        roundEntered_ = true;
        if (!PlayRound(std::clamp(segmentEnd - roundStart, 0.0, cycle), entering)) return false;
        if (segmentEnd + kEps < roundEnd) break;
        const bool last = (rounds > 0 && round_ + 1 >= rounds) || (completing_ && round_ >= completeRound_);
        if (last) {
            // Marked finished before onComplete runs, so a Kill from that callback does nothing to
            // an outermost tween.
            done_ = true;
            pos_ = to;
            if (parent_ == nullptr && state_ == State::Playing) state_ = State::Completed;
            if (onComplete) onComplete();
            // An outermost tween is no longer Playing by now and RootLive would be false, so it
            // reports success itself; a nested one must ask whether the callback ended the tree.
            return parent_ == nullptr || RootLive();
        }
        if (onStepComplete) {
            onStepComplete();
            if (!RootLive()) return false;
        }
        ++round_;
        roundEntered_ = false;
        local = roundEnd;
        // A step ending exactly on a boundary stops here, so the value rests at the end of this
        // round until the next step enters the following one.
        if (end <= local + kEps) break;
    }
    pos_ = to;
    return true;
}

bool Tween::PlayRound(double t, bool entering) {
    const double cycle = CycleDuration();
    const bool backward = loopType == LoopType::Yoyo && round_ % 2 == 1;
    if (!sequence_) {
        float fraction = cycle <= kEps ? 1.0f : static_cast<float>(t / cycle);
        if (backward) fraction = 1 - fraction;
        if (!ApplyEased(fraction)) return false;
    } else if (!backward) {
        // Children that are done ignore PlayTo until their playheads are reset. Restart also has
        // to put their values back; after a backward Yoyo round they already stand at the start.
        if (entering && round_ > 0) RewindChildren(loopType == LoopType::Restart);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            if (item.at > t + kEps) break;
            if (item.tween) {
                if (!item.tween->PlayTo(t - item.at)) return false;
            } else if (!item.fired) {
                item.fired = true;
                if (item.call) item.call();
                if (!RootLive()) return false;
            }
        }
    } else {
        // Going back: values follow the timeline in reverse and callbacks run again as the
        // playhead crosses them.
        const double mirrored = cycle - t;
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (it->tween) {
                it->tween->RenderAt(mirrored - it->at);
                if (!RootLive()) return false;
            } else if (it->fired && it->at + kEps >= mirrored) {
                it->fired = false;
                if (it->call) it->call();
                if (!RootLive()) return false;
            }
        }
    }
    if (onUpdate) {
        onUpdate();
        if (!RootLive()) return false;
    }
    return true;
}

void Tween::RenderAt(double local) {
    // A tweener that has not read its start value has nothing to go back to.
    if (!sequence_ && !captured_) return;
    const double cycle = CycleDuration();
    const int rounds = Rounds();
    // Keeps a zero-length tweener at its start value up to its time; the fraction below would be
    // 1.
    if (!sequence_ && local - delay <= 0) {
        ApplyEased(0);
        return;
    }
    double t = std::clamp(local - delay, 0.0, cycle * rounds);
    std::int64_t k = cycle <= kEps ? 0 : static_cast<std::int64_t>(std::floor(t / cycle));
    // At the very end floor gives one round too many: with cycle 1 and two rounds, t 2 gives k 2,
    // cut to 1, so within is 1 and not 0.
    k = std::min<std::int64_t>(k, rounds - 1);
    const double within = t - static_cast<double>(k) * cycle;
    const bool backward = loopType == LoopType::Yoyo && k % 2 == 1;
    if (!sequence_) {
        float fraction = cycle <= kEps ? 1.0f : static_cast<float>(within / cycle);
        if (backward) fraction = 1 - fraction;
        ApplyEased(fraction);
        return;
    }
    const double at = backward ? cycle - within : within;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween) it->tween->RenderAt(at - it->at);
}

void Tween::RewindChildren(bool render) {
    if (render)
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (it->tween) it->tween->RenderAt(0);
    for (auto& item : items_) {
        item.fired = false;
        if (item.tween) item.tween->ResetPlayhead();
    }
}

void Tween::ResetPlayhead() {
    pos_ = 0;
    round_ = 0;
    roundEntered_ = false;
    started_ = false;
    done_ = false;
    for (auto& item : items_) {
        item.fired = false;
        if (item.tween) item.tween->ResetPlayhead();
    }
}

void Tween::Advance(double dt) {
    if (parent_ != nullptr || state_ != State::Playing) return;
    if (!OwnersAlive()) {
        state_ = State::Killed;
        return;
    }
    // While this is set, Kill(true) from a callback is just noted; Finish runs further down, after
    // PlayTo has unwound, so PlayTo is not entered again from inside itself.
    processing_ = true;
    const bool alive = PlayTo(pos_ + std::max(0.0, dt));
    processing_ = false;
    if (state_ == State::Playing) {
        if (!alive) state_ = State::Killed;
        else if (done_) state_ = State::Completed;
    }
    if (completeRequested_) {
        completeRequested_ = false;
        if (state_ == State::Playing) Finish();
    }
}

void Tween::Finish() {
    if (!RootLive()) {
        state_ = State::Killed;
        return;
    }
    double target = TotalDuration();
    if (Rounds() < 0) {
        // A tween looping forever completes at the end of the round it is in.
        completing_ = true;
        completeRound_ = round_;
        // With delay 0.5, cycle 2 and round_ 3 the target is 8.5.
        target = delay + CycleDuration() * static_cast<double>(round_ + 1);
    }
    processing_ = true;
    const bool alive = PlayTo(target);
    processing_ = false;
    if (state_ == State::Playing) state_ = alive && done_ ? State::Completed : State::Killed;
}

void Tween::Kill(bool complete) {
    Tween* root = Root();
    if (root != this) {
        root->Kill(complete);
        return;
    }
    if (state_ != State::Playing) return;
    if (!complete) {
        state_ = State::Killed;
        return;
    }
    if (processing_) {
        completeRequested_ = true;
        return;
    }
    Finish();
}

void Tween::Drop() {
    Tween* root = Root();
    // A step in progress notices this at its next RootLive check and stops.
    if (root->state_ == State::Playing) root->state_ = State::Killed;
}

}  // namespace quistel
