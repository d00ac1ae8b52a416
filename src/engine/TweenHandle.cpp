/*
 * Reads and adjusts a tween through a weak reference: each call locks it first and falls back to
 * false, 0 or no action once the tween is gone. The setters share one gate, Editable, which lets a
 * change through only while the tween is playing and outside a sequence; otherwise the value is
 * dropped and the chain goes on.
 */
#include "engine/TweenHandle.h"

#include "platform/Log.h"

namespace quistel {

bool TweenHandle::IsActive() const {
    auto t = tween_.lock();
    return t && t->IsActive();
}

void TweenHandle::Kill(bool complete) const {
    if (auto t = tween_.lock()) t->Kill(complete);
}

double TweenHandle::Duration(bool includeLoops) const {
    auto t = tween_.lock();
    if (!t) return 0;
    return includeLoops ? t->TotalDuration() : t->CycleDuration();
}

// The local lock ends on return, so the raw pointer is good only while another owner, such as the
// manager's list, keeps the tween. The setters use it at once and don't store it.
Tween* TweenHandle::Editable(const char* what) const {
    auto t = tween_.lock();
    if (!t || t->GetState() != Tween::State::Playing) return nullptr;
    if (t->Parent() != nullptr) {
        Log::Get().warn("Tween: {} cannot change once the tween is in a sequence", what);
        return nullptr;
    }
    return t.get();
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto* t = Editable("the easing")) t->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(double seconds) {
    // A negative or NaN delay fails the comparison and becomes 0.
    if (auto* t = Editable("the delay")) t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto* t = Editable("the loops")) {
        t->loops = loops;
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> call) {
    if (auto* t = Editable("a callback")) t->onStart = std::move(call);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> call) {
    if (auto* t = Editable("a callback")) t->onUpdate = std::move(call);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> call) {
    if (auto* t = Editable("a callback")) t->onStepComplete = std::move(call);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> call) {
    if (auto* t = Editable("a callback")) t->onComplete = std::move(call);
    return *this;
}

}  // namespace quistel
