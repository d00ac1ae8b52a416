#pragma once

#include <functional>
#include <memory>

#include "platform/IAdNetworkHost.h"

namespace quistel {

class Node;

// The desktop ad network's video: a full-screen cover on the notice layer counting down to
// the reward, with a skip button that forfeits it. The network's answers run as timed
// routines of the engine.
class AdVideoScreen : public IAdNetworkHost {
public:
    // The cover's template and the names of its parts.
    static constexpr const char* kOverlayTemplate = "AdOverlay";
    static constexpr const char* kCountdownPath = "Panel/Countdown";
    static constexpr const char* kSkipPath = "Panel/SkipBtn";

    void Later(double seconds, std::function<void()> call) override;
    bool OpenVideo(int secondsLeft, std::function<void()> everySecond, std::function<void()> skip) override;
    void ShowSecondsLeft(int secondsLeft) override;
    void CloseVideo() override;

private:
    std::weak_ptr<Node> overlay_;
};

}  // namespace quistel
