/*
 * Logs how the ad network's start went and passes a success on to the owner's action.
 */
#include "ads/AdInitListener.h"

#include "platform/Log.h"

namespace quistel {

void AdInitListener::initSuccess() {
    Log::Get().info("Developer Develop callback SDK initSuccess");
    if (InitSuccesAction) InitSuccesAction();
}

void AdInitListener::initFail(const std::string& message) {
    Log::Get().info("Developer callback SDK initFail:" + message);
}

// Both lambdas hold this, so the listener must outlive them.
AdNetwork::InitListener AdInitListener::ForNetwork() {
    return {[this] { initSuccess(); }, [this](const std::string& message) { initFail(message); }};
}

}  // namespace quistel
