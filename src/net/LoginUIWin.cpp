/*
 * Drives the login screen as a chain of server answers and player steps. Each opening sends init,
 * and whatever comes of it sets the review flag, looks up the stored account and opens the next
 * window. A guest registration joins the same routing; EnterGame then loads the save, afterLoad
 * checks the real-name status and realEnter hands over to the boot object.
 * EnterGameWin::CurLoginAcType and NetworkFun::CurrRAL carry the chosen account between the steps.
 * Answers can come late or twice, so life_, opening_ and the three flags decide whether one may
 * still act.
 */
#include "net/LoginUIWin.h"

#include <fmt/format.h>

#include "core/ILobbyBoot.h"
#include "core/IPlayerBaseModel.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"
#include "net/ChooseWayWin.h"
#include "net/EnterGameWin.h"
#include "net/HTTPController.h"
#include "net/JoinUsWin.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkFun.h"
#include "net/RealNameWin.h"
#include "net/SaveConflictWin.h"
#include "net/quistel.pb.h"
#include "platform/AppEnvironment.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progress/TheGameUtils.h"
#include "save/IVersionSystem.h"
#include "ui/CommonUI.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

constexpr const char* kConnecting = "正在连接服务器……";
constexpr const char* kRegistering = "正在创建游客账号……";
constexpr const char* kLoadingSave = "正在读取存档……";

int LoginTypeValue() {
    return static_cast<int>(EnterGameWin::CurLoginAcType);
}

// A stored login type the game does not know is read as none: the player starts over.
LoginAcType StoredLoginType() {
    const int stored = Preferences::Get().GetInt(LoginUIWin::LAST_LOGIN_TYPE_LB, 0);
    // Only values from NoType to Guest are cast, so a new login type has to lie between these two
    // to be read back.
    if (stored < static_cast<int>(LoginAcType::NoType) ||
        stored > static_cast<int>(LoginAcType::Guest)) {
        Log::Get().warn("上次登录方式 {} 无法识别，按未登录处理", stored);
        return LoginAcType::NoType;
    }
    return static_cast<LoginAcType>(stored);
}

}  // namespace

void LoginUIWin::RegisterLoginWindows() {
    // The windows are opened by type further down, so these factories have to be in place before
    // the first OpenWindow of the chain.
    WindowFactory::Register(WindowType::LoginUIWin, [] { return std::make_shared<LoginUIWin>(); });
    WindowFactory::Register(WindowType::JoinUsWin, [] { return std::make_shared<JoinUsWin>(); });
    WindowFactory::Register(WindowType::ChooseWayWin,
                            [] { return std::make_shared<ChooseWayWin>(); });
    WindowFactory::Register(WindowType::EnterGameWin,
                            [] { return std::make_shared<EnterGameWin>(); });
    WindowFactory::Register(WindowType::RealNameWin,
                            [] { return std::make_shared<RealNameWin>(); });
    SaveConflictWin::Register();
}

LoginUIWin::LoginUIWin() = default;

LoginUIWin::~LoginUIWin() {
    // Cleared only while it still points here, because a newer login screen may have taken Ins
    // over already.
    if (Ins == this) Ins = nullptr;
}

template <class F>
auto LoginUIWin::Guarded(F f) {
    // life_ dies with the window, so an expired pointer means that this dangles and f must not
    // run. The check keeps nothing alive: answers have to run on the thread that destroys the
    // window. A window that is closed but still exists passes it, which is why SendInit compares
    // opening_ as well.
    return [this, life = std::weak_ptr<int>(life_), f = std::move(f)](auto&&... args) {
        if (life.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

void LoginUIWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // Reset first, so that a layout without a Tip node leaves null here and not a label of an
    // earlier root.
    tip_ = nullptr;
    if (Node* tip = root->FindDeep("Tip")) tip_ = tip->GetComponent<Label>();
    // Stays "100" without a version system. OnInitAnswer falls back to the same value, so the
    // version on the screen is the one compared with the server's.
    std::string version = "100";
    if (auto* versions = GetContainer().GetSystem<IVersionSystem>())
        version = versions->UpdateVersion();
    if (Node* label = root->FindDeep("Version"))
        if (auto* text = label->GetComponent<Label>()) text->SetText(kVersionPrefix + version);
}

void LoginUIWin::OnEnable() {
    BaseWindow::OnEnable();
    Ins = this;
    // Init answers of earlier openings become stale with this step. The flags start afresh because
    // the same object can be shown again.
    ++opening_;
    registering_ = false;
    loading_ = false;
    entered_ = false;
    SendInit();
}

void LoginUIWin::OnDisable() {
    if (Ins == this) Ins = nullptr;
    // Counted on closing too, so an init answer that arrives while the screen is hidden opens no
    // window over whatever is shown then.
    ++opening_;
    // From here on SetTip does nothing until RegisterUIEvent finds the label again.
    tip_ = nullptr;
    BaseWindow::OnDisable();
}

void LoginUIWin::SetTip(const std::string& text) {
    if (tip_ != nullptr && GetRoot() != nullptr) tip_->SetText(text);
}

ILobbyBoot* LoginUIWin::LiveBoot() const {
    if (gm == nullptr) return nullptr;
    // The screen outlives nothing but its scene; the boot of an older scene is gone.
    auto* current = Engine::Get().SceneRoot().GetComponent<ILobbyBoot>();
    // gm is compared but not dereferenced, since it may point to a destroyed object. Callers get
    // null in that case and have to handle it.
    return current == gm ? gm : nullptr;
}

void LoginUIWin::SendInit() {
    SetTip(kConnecting);
    quistel::Init request;
    // The clock is read once: the magic is computed from the very ut that is sent, and two reads
    // could fall on different seconds.
    const std::int64_t ut = NetworkFun::Instance().getUT();
    request.set_ut(ut);
    request.set_magic(AuthHelper::InitMagic(ut));
    // The first opening sends with 1; closing makes opening_ 2 and reopening 3, so an answer that
    // still carries 1 is dropped.
    const std::uint64_t opening = opening_;
    HTTPController::Get().SendHttpReq("init", request,
                                      Guarded([this, opening](const std::string& body) {
                                          if (opening == opening_) OnInitAnswer(body);
                                      }),
                                      Guarded([this, opening](const HttpFailure& failure) {
                                          if (opening == opening_) OnInitFailed(failure.reason);
                                      }));
}

void LoginUIWin::OnInitAnswer(const std::string& body) {
    auto answer = NetUtilsEx::Deserialize<quistel::RInit>(body);
    if (!answer) {
        Log::Get().error("init 的应答无法解析");
        // An answer that cannot be decoded takes the same path as no answer, so the login goes on.
        OnInitFailed("the answer does not decode");
        return;
    }
    const auto& values = answer->values();
    auto it = values.find("iosAV");
    Log::Get().info("code: {} iosAV: {}", answer->code(),
                    it != values.end() ? it->second : std::string());
    // With version "100", an iosAV of "100" sets HotSwitch to false, which is the review mode;
    // "101" or a missing iosAV sets it to true.
    std::string version = "100";
    if (auto* versions = GetContainer().GetSystem<IVersionSystem>())
        version = versions->UpdateVersion();
    if (it == values.end()) Log::Get().warn("init 的应答没有 iosAV，按非审核版本处理");
    // Only a version the server names as under review switches the review mode on.
    OtherDataManager::Instance().HotSwitch = it == values.end() || it->second != version;
    AfterCheckIn();
}

void LoginUIWin::OnInitFailed(const std::string& why) {
    Log::Get().warn("连接服务器失败（{}），按正式版本继续登录", why);
    // An unreachable server does not stop the player here: the flag gets the value of an ordinary
    // version and the routing goes on with what is stored locally.
    OtherDataManager::Instance().HotSwitch = true;
    CommonUI::Instance().ShowBannerTips("暂时连不上服务器，请检查网络", BannerKind::Error);
    AfterCheckIn();
}

void LoginUIWin::AfterCheckIn() {
    SetTip("");
    // Has to run before the routing, which reads the login type and the guest account that this
    // call sets.
    CheckKnownAccount();
    RouteByLoginType();
}

void LoginUIWin::CheckKnownAccount() {
    EnterGameWin::CurLoginAcType = StoredLoginType();
    // A readable WeChat record wins over the stored login type, even when that was Guest, and the
    // guest entry is then not looked at.
    if (NetUtils::TryGetWxInfo() && NetUtils::CurWxInfo) {
        Log::Get().info("本地已有微信UID：{0}", NetUtils::CurWxInfo->Uid);
        EnterGameWin::CurLoginAcType = LoginAcType::WeiXin;
        return;
    }
    auto& fun = NetworkFun::Instance();
    const auto stored = CredentialStore::Get().GetString(NetworkFun::GUEST_SAVE_LABEL);
    if (stored && !stored->empty()) {
        // A guest record fills CurrRAL but leaves the login type alone, so with a stored NoType
        // the agreement still comes first. A record that does not parse empties CurrRAL.
        fun.CurrRAL = NetworkFun::StrToR(*stored);
        if (fun.CurrRAL) {
            Log::Get().info("本地已有游客UID：{}", fun.CurrRAL->uid());
            return;
        }
    }
    Log::Get().info("存档无UID：");
}

void LoginUIWin::RouteByLoginType() {
    Ins = this;
    auto& windows = WindowManager::Instance();
    switch (EnterGameWin::CurLoginAcType) {
        case LoginAcType::Guest:
            RouteGuest();
            break;
        case LoginAcType::WeiXin:
            windows.OpenWindow(WindowType::EnterGameWin);
            break;
        case LoginAcType::NoType:
            // Presets the guest way before the agreement opens. The change is in memory only; the
            // stored preference is written in realEnter.
            EnterGameWin::CurLoginAcType = LoginAcType::Guest;
            windows.OpenWindow(WindowType::JoinUsWin);
            break;
        case LoginAcType::CellPhone:
            // No way of this game logs in by phone number, so the player picks another.
            BackToChooseWay("暂不支持手机号登录，请换种方式");
            break;
    }
}

void LoginUIWin::RouteGuest() {
    auto& fun = NetworkFun::Instance();
    // Registration ends here too: setRAuthLogin has filled CurrRAL by then, so a new guest goes
    // straight to the account window.
    if (fun.CurrRAL) {
        Log::Get().info("自动登录成功:{}", fun.CurrRAL->uid());
        WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
        return;
    }
    Log::Get().info("本地没有存档");
    BackToChooseWay("没有找到本机的游客账号，请重新登录");
}

void LoginUIWin::BackToChooseWay(const std::string& banner) {
    CommonUI::Instance().ShowBannerTips(banner, BannerKind::Error);
    WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
}

void LoginUIWin::GuestLogin() {
    if (registering_) {
        Log::Get().info("游客账号正在注册，请稍候");
        return;
    }
    // Set before the request goes out. Both continuations clear it, so the player can try again
    // after either outcome.
    registering_ = true;
    SetTip(kRegistering);
    quistel::AuthLogin request;
    const std::int64_t ut = NetworkFun::Instance().getUT();
    request.set_ut(ut);
    request.set_token(AuthHelper::LoginToken(ut));
    // No opening number is compared here, unlike for init: an account the server has created is
    // still stored when the screen was closed in the meantime, as long as the window object
    // exists.
    HTTPController::Get().SendHttpReq("visitor-reg", request,
                                      Guarded([this](const std::string& body) {
                                          registering_ = false;
                                          SetTip("");
                                          OnRegisterAnswer(body);
                                      }),
                                      Guarded([this](const HttpFailure&) {
                                          registering_ = false;
                                          SetTip("");
                                          RegisterFailed("注册失败：服务器暂时不可用");
                                      }));
}

void LoginUIWin::OnRegisterAnswer(const std::string& body) {
    auto answer = NetUtilsEx::Deserialize<quistel::RAuthLogin>(body);
    if (!answer) {
        Log::Get().error("visitor-reg 的应答无法解析");
        RegisterFailed("注册失败：服务器的应答有误");
        return;
    }
    if (answer->code() != 1) {
        Log::Get().info("游客注册返回码 {}", answer->code());
        // A code without a notice of its own is shown by its number.
        RegisterFailed(AccRecCodeNotice(answer->code())
                           .value_or(fmt::format("注册失败（错误码 {}）", answer->code())));
        return;
    }
    // The key depends on the ut of the answer, not on the one sent with the request. An empty
    // result counts as a failure, so a guest account without a password is refused as well.
    std::string password = AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut());
    if (password.empty()) {
        Log::Get().error("visitor-reg 的密码无法解密");
        RegisterFailed("注册失败：服务器的应答有误");
        return;
    }
    // The plain password has to be in place before the record is stored, because
    // NetUtils::GetUserAuth later computes its digests from it.
    answer->set_pwd(std::move(password));
    // When this is false the account still works for this run, since CurrRAL is set either way;
    // the routing goes on and the player is only warned.
    const bool kept = NetworkFun::Instance().setRAuthLogin(*answer);
    RouteGuest();
    // After the route, so the way's own banner does not cover this one.
    if (!kept) CommonUI::Instance().ShowBannerTips(kGuestNotKept, BannerKind::Error);
}

void LoginUIWin::RegisterFailed(const std::string& banner) {
    Log::Get().info("注册失败");
    BackToChooseWay(banner);
}

void LoginUIWin::EnterGame() {
    Log::Get().info("entergame");
    if (entered_) return;
    if (loading_) {
        Log::Get().info("存档正在读取，请稍候");
        return;
    }
    // The models are in already, for example when the gate turned the player away and they start
    // again, so the save is not read a second time.
    if (TheGameUtils::PBM != nullptr) {
        afterLoad();
        return;
    }
    ILobbyBoot* manager = LiveBoot();
    // Returns before loading_ is set, so a later call can try again.
    if (manager == nullptr) {
        Log::Get().error("登录界面没有启动对象，无法读取存档");
        return;
    }
    loading_ = true;
    SetTip(kLoadingSave);
    manager->LoadSaveData(Guarded([this] {
        // Cleared before the gate runs, because the gate may send the player back to a window from
        // which they start once more.
        loading_ = false;
        SetTip("");
        afterLoad();
    }));
}

bool LoginUIWin::MinorMayPlay(const LocalDate& now) {
    // Weekdays count from Sunday as 0, so 5, 6 and 0 are Friday, Saturday and Sunday. Friday 20:59
    // passes; Friday 21:00 and Thursday 20:30 do not.
    const bool weekend = now.weekday == 5 || now.weekday == 6 || now.weekday == 0;
    return weekend && now.hour == 20;
}

void LoginUIWin::afterLoad() {
    if (entered_) return;
    // The review flag is one server setting for every player, so it may change what the
    // login offers but never lets a minor or an unverified account past the gate.
    const int status =
        TheGameUtils::PBM != nullptr ? TheGameUtils::PBM->RealNameStatus().Value() : 0;
    Log::Get().info("In-afterLoad:{0}", LoginTypeValue());
    Log::Get().info("实名认证：{0}", status);
    auto& windows = WindowManager::Instance();
    // Without a player model the status is 0, which falls to the default case like any other
    // unverified account.
    switch (status) {
        case 1:
            realEnter();
            break;
        case 2:
            if (MinorMayPlay(AppEnvironment::Get().clock->LocalNow())) {
                realEnter();
                break;
            }
            // The callback captures nothing and goes through the window manager, so it stays valid
            // even if this window is gone when the player confirms.
            windows.ShowTips(TheGameUtils::TIP_WIN_NAME, kMinorNotice, [] {
                WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
                WindowManager::Instance().CloseWindow(WindowType::TipsWindow);
            });
            break;
        default:
            // Not verified yet, or a status the game never writes: the player verifies.
            windows.OpenWindow(WindowType::RealNameWin);
            break;
    }
}

void LoginUIWin::realEnter() {
    if (entered_) return;
    // Set before anything else, so a call that comes back in through Close or AfterLogin stops at
    // the check above.
    entered_ = true;
    Log::Get().info("realenter: {0}", LoginTypeValue());
    // Written only on entering: a login broken off earlier leaves the previous type for
    // StoredLoginType to read at the next start.
    Preferences::Get().SetInt(LAST_LOGIN_TYPE_LB, LoginTypeValue());
    // Resolved before Close, so the handover below does not depend on the state of the closed
    // window.
    ILobbyBoot* manager = LiveBoot();
    Close(false);
    if (manager != nullptr)
        manager->AfterLogin();
    else
        Log::Get().error("登录界面没有启动对象，无法进入大厅");
    gm = nullptr;
}

}  // namespace quistel
