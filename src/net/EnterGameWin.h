#pragma once

#include <map>
#include <memory>
#include <string>

#include "net/LoginAcType.h"
#include "ui/BaseWindow.h"

namespace quistel {

// The account window: start the game, or clear the local save and log out.
class EnterGameWin : public BaseWindow {
  public:
    // The current login type, read by every request that carries the account identity.
    static inline LoginAcType CurLoginAcType = LoginAcType::NoType;
    // The account picture of each login type (pictures of the group "login").
    static inline const std::map<LoginAcType, std::string> ICON_URL = {
        {LoginAcType::WeiXin, "denglu_icon3"},
        {LoginAcType::CellPhone, "denglu_icon5"},
        {LoginAcType::Guest, "denglu_icon4"},
        {LoginAcType::NoType, "denglu_icon4"},
    };
    static constexpr const char* kIconGroup = "login";

    void RegisterUIEvent() override;
    void OnEnable() override;

    // Whether clearing the save waits for its upload.
    bool IsClearing() const { return clearing_; }

  private:
    void OnStart();
    void OnExit();
    // The local save is gone: forget the account and go back to the login way.
    void FinishClearing();

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool started_ = false;
    bool clearing_ = false;
};

}  // namespace quistel
