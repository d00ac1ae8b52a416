#pragma once

#include <functional>
#include <memory>

#include "engine/Tween.h"
#include "engine/TweenHandle.h"

namespace quistel {

// Builds and names a sequence: tweens and callbacks placed on one timeline that plays as a
// single tween. A tween placed in a sequence leaves the manager's own list and plays only as
// part of it; build the sequence in the frame it is made, before it begins to play.
class TweenSequence {
public:
    TweenSequence() = default;
    explicit TweenSequence(std::weak_ptr<Tween> sequence) : sequence_(std::move(sequence)) {}

    // At the end of the timeline.
    TweenSequence& Append(const TweenHandle& tween);
    // At the same time as the last appended tween.
    TweenSequence& Join(const TweenHandle& tween);
    // At a time from the start of the timeline, which grows to hold it.
    TweenSequence& Insert(double at, const TweenHandle& tween);
    TweenSequence& AppendInterval(double seconds);
    TweenSequence& AppendCallback(std::function<void()> call);
    TweenSequence& InsertCallback(double at, std::function<void()> call);

    TweenSequence& SetDelay(double seconds);
    TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenSequence& OnStart(std::function<void()> call);
    TweenSequence& OnUpdate(std::function<void()> call);
    TweenSequence& OnStepComplete(std::function<void()> call);
    TweenSequence& OnComplete(std::function<void()> call);

    bool IsActive() const { return Handle().IsActive(); }
    void Kill(bool complete = false) const { Handle().Kill(complete); }
    double Duration(bool includeLoops = true) const { return Handle().Duration(includeLoops); }
    TweenHandle Handle() const { return TweenHandle(sequence_); }
    operator TweenHandle() const { return Handle(); }

private:
    std::shared_ptr<Tween> Building() const;

    std::weak_ptr<Tween> sequence_;
};

}  // namespace quistel
