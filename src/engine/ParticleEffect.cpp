/*
 * Runs a timed effect that draws as two nested circles. Play zeroes the clock, Update moves it and
 * ends a non-looping run, and Draw reads the same clock to fade. The end callback fires from Stop
 * or on running out, not from OnDisable.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>

#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace quistel {

void ParticleEffect::Play() {
    playing_ = true;
    time_ = 0;
    playedInFrame_ = Engine::Get().FrameCount();
}

void ParticleEffect::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (onEnd) onEnd();
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() { playing_ = false; }

void ParticleEffect::Update(double dt) {
    // The frame that called Play adds no time.
    if (!playing_ || playedInFrame_ >= Engine::Get().FrameCount()) return;
    time_ += dt;
    if (!loop && time_ >= duration) {
        // Cleared before the callback, so onEnd may call Play again.
        playing_ = false;
        if (onEnd) onEnd();
    }
}

void ParticleEffect::Draw(DrawList& list) const {
    if (!playing_) return;
    const Vec2 rect = GetNode().RectSize();
    // A one-shot fades from 1 to 0.4: halfway it is 0.7. Testing duration first avoids dividing by
    // zero.
    const float fade = loop || duration <= 0 ? 1.0f : 1.0f - 0.6f * static_cast<float>(std::min(time_ / duration, 1.0));
    // Two rings of light, the outer one fainter, make the edge soft.
    for (const float share : {1.0f, 0.6f}) {
        const float d = std::min(rect.x, rect.y) * share;
        const Vec2 offset{(rect.x - d) / 2, (rect.y - d) / 2};
        auto command = list.Prepare(DrawCommand::Kind::Box, {d, d}, color.WithAlpha(fade * (share < 1 ? 1.0f : 0.5f)));
        command.transform = list.currentTransform * Affine2D::Translate(offset);
        command.cornerRadius = d / 2;
        list.Add(std::move(command));
    }
}

}  // namespace quistel
