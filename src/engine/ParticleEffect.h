#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

// Stands in for a particle system: it plays for `duration` seconds of engine time from the
// frame after Play, then ends and calls onEnd; a looping one plays until stopped. Stop ends it
// at once (with onEnd). It plays by itself when enabled, as pooled effects expect, and hiding
// its node stops it without a word. While playing it draws a faint soft circle.
class ParticleEffect : public Component {
public:
    double duration = 1;
    bool loop = false;
    bool playOnEnable = true;
    std::function<void()> onEnd;
    Color color{255, 246, 220, 90};

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds played since the last Play.
    double Time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update(double dt) override;
    void Draw(DrawList& list) const override;

private:
    bool playing_ = false;
    double time_ = 0;
    std::uint64_t playedInFrame_ = 0;
};

}  // namespace quistel
