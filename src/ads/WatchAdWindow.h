#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

// Sells stamina for a rewarded video: "+n体力" with a discount mark that goes once the day's
// videos reach the limit; the reward adds the stamina, counts the video and shows the pop-up.
class WatchAdWindow : public BaseWindow {
  public:
    static constexpr const char* kTextAdd = "Panel/Box/TextAdd";
    static constexpr const char* kDiscount = "Panel/Box/TextAdd/Discount";
    // The pop-up's icon for stamina.
    static constexpr int kStrengthIcon = 3;

    void RegisterUIEvent() override;
    void OnEnable() override;

    // What the stamina video pays; also the window's own reward action.
    void Reward();

  private:
    void OnWatchAd();
};

}  // namespace quistel
