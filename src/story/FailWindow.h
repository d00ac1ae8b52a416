#pragma once

#include <functional>
#include <memory>

#include "ui/BaseWindow.h"

namespace quistel {

class Button;

// The fail window: play again, skip the level after a rewarded video, or go home.
class FailWindow : public BaseWindow {
public:
    using AgainEventDelegate = std::function<void(int special)>;
    using SkipeventDelegate = std::function<void()>;

    // Set by the chat after opening; again is called with 0.
    AgainEventDelegate AgainEvent;
    SkipeventDelegate SkipEvent;

    void RegisterUIEvent() override;
    void OnDisable() override;

    // Hides the skip button where a skip would lead nowhere: the last level of a side story,
    // or of a chapter with no chapter after it.
    void SetData(int belongTo, int part);

private:
    void Skip();
    void HandleAgain();
    void GoHome();
    // Runs when the skip video has paid its reward.
    void OnSkipRewarded();

    Button* _skipBtn = nullptr;
    // One per opening, spent by the first video reward: a reward reported twice, or one that
    // arrives after the window has closed, skips nothing.
    std::shared_ptr<bool> skipToken_;
};

}  // namespace quistel
