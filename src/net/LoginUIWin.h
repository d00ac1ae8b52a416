#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "ui/BaseWindow.h"

namespace quistel {

class ILobbyBoot;
class Label;

// The login screen. It checks in with the server, finds the account this computer already
// knows and routes to the agreement, the login way or the account window; it registers
// guests, loads the save when the player starts, runs the real-name gate and hands over to
// the lobby. The dialogs of the chain open above it.
class LoginUIWin : public BaseWindow {
  public:
    static constexpr const char* LAST_LOGIN_TYPE_LB = "LAST_LOGIN_TYPE_LB";
    static constexpr const char* kVersionPrefix = "版本号：";
    // A new guest account this computer could not keep: it is gone once the game closes.
    static constexpr const char* kGuestNotKept = "游客账号没能保存到本机\n关闭游戏后将无法回到这个账号";
    // The game keeps no calendar of public holidays, so the notice names only the evenings
    // MinorMayPlay lets in.
    static constexpr const char* kMinorNotice =
        "仅允许未成年人在周五、周六、周日的 20:00 至 21:00 进行游戏。";

    // The login screen while it is shown.
    static inline LoginUIWin* Ins = nullptr;
    // The boot object that opened the screen; cleared on entering.
    ILobbyBoot* gm = nullptr;

    // The windows of the login chain, made as their own classes.
    static void RegisterLoginWindows();

    LoginUIWin();
    ~LoginUIWin() override;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Registers a new guest account; a second call while one is under way does nothing.
    void GuestLogin();
    // Loads the save data unless the player's models are in already, then runs the gate.
    void EnterGame();
    // The real-name gate.
    void afterLoad();
    // Enters the game; only the first call does.
    void realEnter();

    // The accounts this computer knows: the last login type, a WeChat account, a guest.
    void CheckKnownAccount();
    // Opens the next window for the current login type.
    void RouteByLoginType();

    // Whether a minor may play at this local time: Friday to Sunday, 20:00 to 20:59.
    static bool MinorMayPlay(const LocalDate& now);

    bool IsRegistering() const { return registering_; }
    bool IsLoading() const { return loading_; }
    bool HasEntered() const { return entered_; }

  private:
    void SendInit();
    void OnInitAnswer(const std::string& body);
    void OnInitFailed(const std::string& why);
    void AfterCheckIn();
    void OnRegisterAnswer(const std::string& body);
    void RegisterFailed(const std::string& banner);
    void RouteGuest();
    // Back to the login way, with a grey banner saying why.
    void BackToChooseWay(const std::string& banner);
    void SetTip(const std::string& text);
    // The boot object, when it is still the lobby scene's.
    ILobbyBoot* LiveBoot() const;
    // A continuation of this window that does nothing once the window object is gone.
    template <class F>
    auto Guarded(F f);

    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::uint64_t opening_ = 0;
    Label* tip_ = nullptr;
    bool registering_ = false;
    bool loading_ = false;
    bool entered_ = false;
};

}  // namespace quistel
