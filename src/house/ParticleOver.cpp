/*
 * Makes the node's effect play once and report its end.
 */
#include "house/ParticleOver.h"

#include "engine/Node.h"
#include "engine/ParticleEffect.h"

namespace quistel {

void ParticleOver::Watch() {
    auto* system = GetNode().GetComponent<ParticleEffect>();
    if (system == nullptr) return;
    system->loop = false;
    // Assigned rather than added, so a second Watch (from Start) replaces the handler and an end
    // is still reported once.
    system->onEnd = [this] {
        mIsFinish = true;
        if (FinishEvent) FinishEvent();
    };
}

}  // namespace quistel
