#pragma once

#include "ui/BaseWindow.h"

namespace quistel {

// How the player logs in: as a guest, with WeChat or with the phone number. WeChat needs the
// phone activity, so the desktop never shows that way; nor does an app version under review.
class ChooseWayWin : public BaseWindow {
  public:
    void RegisterUIEvent() override;
    void OnEnable() override;

    // Whether the WeChat button is offered.
    static bool WeChatOffered();

  private:
    void OnGuest();
    void OnWeChat();
    void OnAccount();
    // Set by the first way taken, so a second tap during the same showing does nothing.
    bool taken_ = false;
};

}  // namespace quistel
