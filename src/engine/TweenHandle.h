#pragma once

#include <functional>
#include <memory>

#include "engine/Ease.h"
#include "engine/Tween.h"

namespace quistel {

// A small value that names a tween. It never keeps the tween alive: asking a handle whose
// tween has ended (or whose engine was reset) is safe and answers "not active". Settings are
// made right after the tween is created; a tween already inside a sequence keeps the shape it
// had when it joined.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    // Still playing and every node it animates still exists.
    bool IsActive() const;
    // See Tween::Kill; killing a tween inside a sequence stops the whole sequence.
    void Kill(bool complete = false) const;
    // One round without the delay, or (with loops) delay and every round; infinity when it
    // loops forever; 0 for a handle that names nothing.
    double Duration(bool includeLoops = true) const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(double seconds);
    // -1 loops forever.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& OnStart(std::function<void()> call);
    TweenHandle& OnUpdate(std::function<void()> call);
    TweenHandle& OnStepComplete(std::function<void()> call);
    TweenHandle& OnComplete(std::function<void()> call);

    std::shared_ptr<Tween> Lock() const { return tween_.lock(); }
    bool operator==(const TweenHandle& other) const { return Lock() == other.Lock(); }

private:
    Tween* Editable(const char* what) const;

    std::weak_ptr<Tween> tween_;
};

}  // namespace quistel
