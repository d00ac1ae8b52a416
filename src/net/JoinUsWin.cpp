/*
 * Wires the buttons of the agreement window to their handlers. A document tap fills the shared
 * addresses in TheGameUtils if needed and opens one of them. Accepting obtains the ad controller,
 * initialises WeChat, opens the choice of login way and closes this window, guarded by a flag that
 * RegisterUIEvent resets.
 */
#include "net/JoinUsWin.h"

#include <functional>
#include <string>

#include "ads/RewardedAdController.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "net/WeChatController.h"
#include "platform/AppEnvironment.h"
#include "platform/SystemBrowser.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

// A missing node or Button is skipped silently, so the other buttons still get their handlers.
void Bind(Node& root, const char* name, std::function<void()> handler) {
    if (Node* node = root.FindDeep(name))
        if (auto* button = node->GetComponent<Button>()) button->AddListener(std::move(handler));
}

// The address is read at the tap, after it has been filled.
void OpenDocument(const std::string* url) {
    JoinUsWin::EnsureDocumentUrls();
    SystemBrowser::Open(*url);
}

}  // namespace

void JoinUsWin::EnsureDocumentUrls() {
    // The agreement address stands for all four: once it is filled, the host is not read again.
    if (!TheGameUtils::USER_AGREEMENT_URL.empty()) return;
    // Trailing slashes are cut because each path brings its own: "h//" gives
    // "h/user-agreement.html".
    std::string host = AppEnvironment::Get().settings.GetString("/docs/host");
    while (!host.empty() && host.back() == '/') host.pop_back();
    TheGameUtils::USER_AGREEMENT_URL = host + "/user-agreement.html";
    TheGameUtils::GAME_PRIVACY_URL = host + "/docs/quistel-privacy.html";
    TheGameUtils::CHILD_PRIVACY_PROTECTION = host + "/docs/quistel_children.html";
    TheGameUtils::THIRDPARTY_INFO_SHARING = host + "/docs/quistel_third_android.html";
}

void JoinUsWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    accepted_ = false;
    Node* root = GetRoot();
    if (root == nullptr) return;
    Bind(*root, "Url1", [] { OpenDocument(&TheGameUtils::USER_AGREEMENT_URL); });
    Bind(*root, "Url2", [] { OpenDocument(&TheGameUtils::GAME_PRIVACY_URL); });
    Bind(*root, "Url3", [] { OpenDocument(&TheGameUtils::THIRDPARTY_INFO_SHARING); });
    Bind(*root, "ExitBtn", [] { Engine::Get().RequestQuit(); });
    Bind(*root, "AcceptBtn", [this] { OnAccept(); });
}

void JoinUsWin::OnAccept() {
    // A second tap before the window is gone must not open the login choice twice.
    if (accepted_) return;
    accepted_ = true;
    RewardedAdController::Instance();
    WeChatController::Instance().Init(WeChatController::ConfiguredAppId());
    WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
    Close(false);
}

}  // namespace quistel
