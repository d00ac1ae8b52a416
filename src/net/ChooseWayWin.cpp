/*
 * Wires the login buttons and sends the player on from the one tapped. Guest login goes straight
 * to EnterGameWin when NetworkFun already holds an account, and otherwise asks the open LoginUIWin
 * to make one. WeChat hands over a continuation and changes windows only when that runs, while the
 * account button calls the native bridge and leaves this window open. CurLoginAcType is set before
 * EnterGameWin opens, because that window reads it when enabled.
 */
#include "net/ChooseWayWin.h"

#include "core/OtherDataManager.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "net/EnterGameWin.h"
#include "net/LoginUIWin.h"
#include "net/NetworkFun.h"
#include "net/WeiXinLoginSc.h"
#include "platform/Log.h"
#include "platform/NativeBridge.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

constexpr const char* kWeChatPath = "Panel/BtnList/WXBtn";

// A missing node or one without a Button is skipped silently, so a changed layout gives a dead
// button and not a crash.
void Bind(Node& root, const char* path, std::function<void()> handler) {
    if (Node* node = root.Find(path))
        if (auto* button = node->GetComponent<Button>()) button->AddListener(std::move(handler));
}

}  // namespace

bool ChooseWayWin::WeChatOffered() {
    return OtherDataManager::Instance().HotSwitch && NativeBridge::Available();
}

void ChooseWayWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    Bind(*root, "Panel/BtnList/GuestBtn", [this] { OnGuest(); });
    Bind(*root, kWeChatPath, [this] { OnWeChat(); });
    Bind(*root, "Panel/BtnList/AccountBtn", [this] { OnAccount(); });
}

void ChooseWayWin::OnEnable() {
    BaseWindow::OnEnable();
    // Without this, a window shown again after a guest login would ignore guest and WeChat taps.
    taken_ = false;
    WeiXinLoginSc::Init();
    // Hidden buttons leave the list, so the ones that stay close up.
    if (Node* root = GetRoot())
        if (Node* weChat = root->Find(kWeChatPath)) weChat->SetActive(WeChatOffered());
}

void ChooseWayWin::OnGuest() {
    if (taken_) return;
    EnterGameWin::CurLoginAcType = LoginAcType::Guest;
    auto& fun = NetworkFun::Instance();
    if (fun.CurrRAL) {
        taken_ = true;
        Log::Get().info("自动登录成功:{}", fun.CurrRAL->uid());
        WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
        Close(false);
        return;
    }
    if (LoginUIWin::Ins == nullptr) {
        Log::Get().error("登录界面没有打开，无法注册游客");
        return;
    }
    // Set only once LoginUIWin is known to exist, so the failed attempt above can be tapped again.
    taken_ = true;
    LoginUIWin::Ins->GuestLogin();
    Close(false);
}

void ChooseWayWin::OnWeChat() {
    if (taken_ || !WeChatOffered()) return;
    EnterGameWin::CurLoginAcType = LoginAcType::WeiXin;
    WeiXinLoginSc::Init();
    WeiXinLoginSc* receiver = WeiXinLoginSc::Receiver();
    if (receiver == nullptr) return;
    // Captures nothing and closes the window by its type, so the continuation does not depend on
    // this object still existing.
    receiver->SendWxLogin([] {
        WindowManager::Instance().OpenWindow(WindowType::EnterGameWin);
        WindowManager::Instance().CloseWindow(WindowType::ChooseWayWin);
    });
}

void ChooseWayWin::OnAccount() {
    auto result = NativeBridge::Call("OneKey");
    if (result.ok) {
        Log::Get().info("OneKey: {}", result.value);
        return;
    }
    Log::Get().info("{}", result.error);
    CommonUI::Instance().ShowBannerTips("电脑上不能用本机号码登录", BannerKind::Error);
}

}  // namespace quistel
