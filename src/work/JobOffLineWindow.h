#pragma once

#include <string>

#include "ui/BaseWindow.h"
#include "work/OnceReward.h"

namespace quistel {

// The gold earned while away: take it, double it with a video, or let it go. The offer lives
// only while the window is open and is paid once at most.
class JobOffLineWindow : public BaseWindow {
  public:
    static constexpr const char* kTipFormat = "离线最多可领取{0}小时";

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitData(int money);

    // The tip with the cap that the offer is paid up to.
    static std::string CapTip();

  private:
    void Pay(int amount);

    int money_ = 0;
    OnceReward reward_;
};

}  // namespace quistel
