#pragma once

#include "ui/BaseWindow.h"
#include "work/OnceReward.h"

namespace quistel {

class Node;

// Quick work: a video pays four hours of the current salary at once, a limited number of times
// a day. The window tells what a video brings and how many are left today.
class HangWindow : public BaseWindow {
  public:
    static constexpr int kAwardSeconds = 14400;
    static constexpr const char* kHangButton = "HangBtn";
    static constexpr const char* kUsedUp = "今日次数已用尽，明日再来吧";
    static constexpr const char* kCountFormat = "今日剩余 {0} 次";
    static constexpr const char* kAwardFormat = "+{0}";

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Four hours of the salary with its buff, in whole gold.
    static int AwardAmount();

  private:
    void WatchAd();
    void Award();
    static Node* HangButton();

    int count_ = 0;
    OnceReward reward_;
};

}  // namespace quistel
