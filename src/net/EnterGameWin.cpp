#include "net/EnterGameWin.h"

#include "core/GameManager.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "net/LoginUIWin.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "save/KeyValueFile.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

void Bind(Node& root, const char* name, std::function<void()> handler) {
    if (Node* node = root.FindDeep(name))
        if (auto* button = node->GetComponent<Button>()) button->AddListener(std::move(handler));
}

}  // namespace

void EnterGameWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    Bind(*root, "StartBtn", [this] { OnStart(); });
    Bind(*root, "ExitBtn", [this] { OnExit(); });
}

void EnterGameWin::OnEnable() {
    BaseWindow::OnEnable();
    started_ = false;
    Node* root = GetRoot();
    if (root == nullptr) return;
    switch (CurLoginAcType) {
        case LoginAcType::Guest:
            CommonUI::Instance().ShowBannerTips("登入成功");
            break;
        case LoginAcType::CellPhone:
            CommonUI::Instance().ShowBannerTips("手机登入成功");
            break;
        case LoginAcType::WeiXin:
            if (NetUtils::CurWxInfo)
                if (Node* name = root->Find("Panel/NameTxt"))
                    if (auto* label = name->GetComponent<Label>())
                        label->SetText(NetUtils::CurWxInfo->Name);
            break;
        case LoginAcType::NoType:
            break;
    }
    if (Node* icon = root->Find("Panel/IcoImg"))
        if (auto* image = icon->GetComponent<Image>()) {
            auto it = ICON_URL.find(CurLoginAcType);
            image->SetPicture(kIconGroup,
                              it != ICON_URL.end() ? it->second : ICON_URL.at(LoginAcType::NoType));
        }
}

void EnterGameWin::OnStart() {
    if (started_ || clearing_) return;
    if (LoginUIWin::Ins == nullptr) {
        Log::Get().error("登录界面没有打开，无法开始游戏");
        return;
    }
    started_ = true;
    LoginUIWin::Ins->EnterGame();
    Close(false);
}

void EnterGameWin::OnExit() {
    if (started_ || clearing_) return;
    clearing_ = true;
    // Nothing else may be pressed while the save goes up to the server.
    CommonUI::Instance().ShowMaskUI();
    const bool hadFile = KeyValueFile::Default().Exists();
    // The upload runs first and its answer (or failure) is awaited: resetting the file before
    // would send an empty save under this account, or nothing at all.
    NetworkFun::Instance().UploadThen([this, life = std::weak_ptr<int>(life_), hadFile] {
        if (life.expired()) return;
        if (hadFile) {
            Log::Get().info("清除本地存档");
            KeyValueFile::Default().ResetFile();
        }
        FinishClearing();
    });
}

void EnterGameWin::FinishClearing() {
    Close(false);
    Preferences::Get().DeleteAll();
    CredentialStore::Get().ClearAll();
    NetworkFun::Instance().CurrRAL.reset();
    NetUtils::CurWxInfo.reset();
    // The models of the account just cleared must not carry over into the next one.
    GameManager::UnloadSaveData();
    clearing_ = false;
    CommonUI::Instance().HideMaskUI();
    WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
}

}  // namespace quistel
