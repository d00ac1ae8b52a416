#pragma once

#include <map>
#include <memory>
#include <string>

#include "net/LoginAcType.h"
#include "save/UploadResult.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Button;
class Label;

// The account window: start the game, or clear the local save and log out. Clearing asks
// first, and deletes the save only once the server holds it. A guest account stays on this
// computer, so the next guest login comes back to it and to its archive.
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

    // What the clear button can do for this computer's save.
    enum class Clearing {
        // There is no save here: clearing only logs out.
        LogOutOnly,
        // The save goes to the server first and is deleted once the server holds it.
        UploadFirst,
        // Cloud saving is off: the save could never come back, so it stays.
        CloudOff,
        // The lobby is already playing on this save: it cannot go from under it.
        LobbyRunning,
    };
    static Clearing WhatClearingDoes();

    void RegisterUIEvent() override;
    void OnEnable() override;

    // Whether clearing the save waits for its upload.
    bool IsClearing() const { return clearing_; }

  private:
    void OnStart();
    void OnExit();
    void OnConfirm();
    void ShowConfirm(bool shown);
    // The note under the buttons and whether the clear button works.
    void ShowClearing();
    void UploadThenClear();
    void Upload();
    void Uploaded(UploadResult result);
    // The save stays: say why and give the window back.
    void StopClearing(const std::string& banner);
    // The local save is gone: forget the login and go back to the login way.
    void FinishClearing();
    // A continuation that does nothing once this window object is gone.
    template <class F>
    auto Guarded(F f);

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    Button* exitBtn_ = nullptr;
    Label* exitText_ = nullptr;
    Label* note_ = nullptr;
    Label* confirmMsg_ = nullptr;
    Label* confirmOk_ = nullptr;
    Node* confirm_ = nullptr;
    bool started_ = false;
    bool clearing_ = false;
};

}  // namespace quistel
