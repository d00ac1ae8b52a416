#pragma once

#include <functional>

namespace quistel {

// What the ad network needs from the game it runs in: its answers come a while later on the
// main thread, as a phone network's callbacks do, and a video needs a screen to play on.
class IAdNetworkHost {
public:
    virtual ~IAdNetworkHost() = default;

    // Runs `call` on the main thread once `seconds` have passed; 0 means the next frame.
    virtual void Later(double seconds, std::function<void()> call) = 0;
    // Puts the video's screen up showing `secondsLeft`; while it is up `everySecond` runs once
    // a second, and a tap on its skip button runs `skip`. False when there is nothing to play
    // the video on.
    virtual bool OpenVideo(int secondsLeft, std::function<void()> everySecond, std::function<void()> skip) = 0;
    virtual void ShowSecondsLeft(int secondsLeft) = 0;
    // Takes the video's screen down; its timer ends with it.
    virtual void CloseVideo() = 0;
};

}  // namespace quistel
