#pragma once

#include <functional>

#include "engine/Component.h"

namespace quistel {

// Tells when the particle system on its node has stopped: the system plays once (no
// looping), and each end sets mIsFinish and calls FinishEvent.
class ParticleOver : public Component {
public:
    bool mIsFinish = true;
    std::function<void()> FinishEvent;

    // Called by whoever plays the system, so that an end before this component's first frame
    // is heard too.
    void Watch();
    void Start() override { Watch(); }
};

}  // namespace quistel
