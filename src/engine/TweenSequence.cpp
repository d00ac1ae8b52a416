/*
 * Forwards each building call to a weakly held sequence tween and returns itself so that calls
 * chain. Timeline calls go through Building, which hands the tween out only while it is playing;
 * settings go through a temporary TweenHandle and so also meet its refusal of tweens already in a
 * sequence. A call that is not let through changes nothing.
 */
#include "engine/TweenSequence.h"

namespace quistel {

// The shared pointer returned keeps the sequence alive for the length of the caller's if.
std::shared_ptr<Tween> TweenSequence::Building() const {
    auto s = sequence_.lock();
    return s && s->GetState() == Tween::State::Playing ? s : nullptr;
}

TweenSequence& TweenSequence::Append(const TweenHandle& tween) {
    if (auto s = Building()) s->Append(tween.Lock());
    return *this;
}

TweenSequence& TweenSequence::Join(const TweenHandle& tween) {
    if (auto s = Building()) s->Join(tween.Lock());
    return *this;
}

TweenSequence& TweenSequence::Insert(double at, const TweenHandle& tween) {
    if (auto s = Building()) s->Insert(at, tween.Lock());
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(double seconds) {
    if (auto s = Building()) s->AppendInterval(seconds);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> call) {
    if (auto s = Building()) s->AppendCallback(std::move(call));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(double at, std::function<void()> call) {
    if (auto s = Building()) s->InsertCallback(at, std::move(call));
    return *this;
}

// Returning *this instead of the handle's own result keeps the chain a TweenSequence, so Append
// can still follow.
TweenSequence& TweenSequence::SetDelay(double seconds) {
    Handle().SetDelay(seconds);
    return *this;
}

TweenSequence& TweenSequence::SetLoops(int loops, LoopType type) {
    Handle().SetLoops(loops, type);
    return *this;
}

TweenSequence& TweenSequence::OnStart(std::function<void()> call) {
    Handle().OnStart(std::move(call));
    return *this;
}

TweenSequence& TweenSequence::OnUpdate(std::function<void()> call) {
    Handle().OnUpdate(std::move(call));
    return *this;
}

TweenSequence& TweenSequence::OnStepComplete(std::function<void()> call) {
    Handle().OnStepComplete(std::move(call));
    return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> call) {
    Handle().OnComplete(std::move(call));
    return *this;
}

}  // namespace quistel
