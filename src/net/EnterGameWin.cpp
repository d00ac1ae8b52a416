#include "net/EnterGameWin.h"

#include <fmt/format.h>

#include "core/ILobbyBoot.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/LoginUIWin.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "progress/TheGameUtils.h"
#include "save/CloudArchiveUploader.h"
#include "save/CloudSaveSwitch.h"
#include "save/KeyValueFile.h"
#include "save/NetStatus.h"
#include "save/SaveDataCommand.h"
#include "save/SaveDataManager.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

const Color kExitColor{0x7A, 0x68, 0x62, 0xFF};
const Color kExitOffColor{0x83, 0x72, 0x6C, 0xFF};

void Bind(Node& root, const char* path, std::function<void()> handler) {
    if (Node* node = root.Find(path))
        if (auto* button = node->GetComponent<Button>()) button->AddListener(std::move(handler));
}

Label* LabelAt(Node& root, const char* path) {
    Node* node = root.Find(path);
    return node != nullptr ? node->GetComponentInChildren<Label>() : nullptr;
}

bool ByWeChat() {
    return EnterGameWin::CurLoginAcType == LoginAcType::WeiXin && NetUtils::CurWxInfo.has_value();
}

// How the player comes back to this account after logging out.
std::string WayBack() {
    if (ByWeChat()) return "用同一微信再次登录";
    const auto& guest = NetworkFun::Instance().CurrRAL;
    const std::string id = guest ? fmt::format("（ID {}）", guest->uid()) : std::string();
    return "游客账号" + id + "会留在本机，之后点“游客登录”";
}

std::string NoteText(EnterGameWin::Clearing clearing) {
    const std::string back = ByWeChat() ? "用同一微信登录" : "点“游客登录”";
    switch (clearing) {
        case EnterGameWin::Clearing::LogOutOnly:
            return "本机还没有存档，清除只会退出登录，\n之后" + back + "即可回到本账号";
        case EnterGameWin::Clearing::UploadFirst:
            return "清除前先把存档传到云端，上传成功才会删除，\n之后" + back + "即可取回";
        case EnterGameWin::Clearing::CloudOff:
            return "云存档已关闭，本机存档无法备份，所以不能清除";
        case EnterGameWin::Clearing::LobbyRunning:
            return "游戏进行中不能清除本地存档，请重新打开游戏后再清除";
    }
    return {};
}

ILobbyBoot* SceneBoot() {
    return Engine::Get().SceneRoot().GetComponent<ILobbyBoot>();
}

// Drops the player's models and the container's save-bound half, so the next start loads
// the save of whoever logs in then.
void UnloadSaveData() {
    if (!QuistelGame::DataRegistered()) return;
    Log::Get().info("卸下上一个账号的玩家数据");
    TheGameUtils::PBS = nullptr;
    TheGameUtils::PBM = nullptr;
    if (SaveDataManager::HasInstance()) {
        auto& saves = SaveDataManager::Instance();
        saves.mPlayerBaseSystem = nullptr;
        saves.mGameSaveSystem = nullptr;
    }
    QuistelGame::Reset();
    // The tables' half of the container is back at once, as at boot.
    QuistelGame::Interface();
}

// The way back to a guest account is its entry in the credential store. One that lives only
// in memory, or only in the preferences that clearing empties, would be gone with the save, so
// it is written (again) first.
bool GuestEntryKept() {
    if (ByWeChat()) return true;
    const auto& guest = NetworkFun::Instance().CurrRAL;
    if (!guest) return true;
    return CredentialStore::Get().SetString(NetworkFun::GUEST_SAVE_LABEL,
                                            NetworkFun::RToStr(*guest));
}

}  // namespace

template <class F>
auto EnterGameWin::Guarded(F f) {
    return [life = std::weak_ptr<int>(life_), f = std::move(f)](auto&&... args) {
        if (life.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

EnterGameWin::Clearing EnterGameWin::WhatClearingDoes() {
    if (ILobbyBoot* boot = SceneBoot(); boot != nullptr && boot->LoggedIn())
        return Clearing::LobbyRunning;
    if (!KeyValueFile::Default().Exists()) return Clearing::LogOutOnly;
    return CloudSaveSwitch::On() ? Clearing::UploadFirst : Clearing::CloudOff;
}

void EnterGameWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    Bind(*root, "Panel/StartBtn", [this] { OnStart(); });
    Bind(*root, "Panel/ExitBtn", [this] { OnExit(); });
    Bind(*root, "Confirm/Panel/OkBtn", [this] { OnConfirm(); });
    Bind(*root, "Confirm/Panel/CancelBtn", [this] { ShowConfirm(false); });
    Node* exit = root->Find("Panel/ExitBtn");
    exitBtn_ = exit != nullptr ? exit->GetComponent<Button>() : nullptr;
    exitText_ = LabelAt(*root, "Panel/ExitBtn/Text");
    note_ = LabelAt(*root, "Panel/Note");
    confirm_ = root->Find("Confirm");
    confirmMsg_ = LabelAt(*root, "Confirm/Panel/Msg");
    confirmOk_ = LabelAt(*root, "Confirm/Panel/OkBtn/Text");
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
    ShowConfirm(false);
    ShowClearing();
}

void EnterGameWin::ShowClearing() {
    if (GetRoot() == nullptr) return;
    const Clearing clearing = WhatClearingDoes();
    const bool possible = clearing == Clearing::LogOutOnly || clearing == Clearing::UploadFirst;
    if (note_ != nullptr) note_->SetText(NoteText(clearing));
    if (exitBtn_ != nullptr) exitBtn_->interactable = possible;
    if (exitText_ != nullptr) exitText_->color = possible ? kExitColor : kExitOffColor;
}

void EnterGameWin::ShowConfirm(bool shown) {
    if (confirm_ != nullptr && GetRoot() != nullptr) confirm_->SetActive(shown);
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
    if (started_ || clearing_ || confirm_ == nullptr) return;
    const Clearing clearing = WhatClearingDoes();
    std::string msg;
    switch (clearing) {
        case Clearing::LogOutOnly:
            msg = "本机还没有存档，只会退出登录。\n" + WayBack() + "即可回到这个账号。";
            break;
        case Clearing::UploadFirst:
            msg = std::string("会先把本机存档上传到云端，上传成功后再删除本机存档并退出登录；") +
                  "上传没有成功就什么都不删。\n" + WayBack() + "即可从云端取回存档。";
            break;
        case Clearing::CloudOff:
        case Clearing::LobbyRunning:
            // The note already says why; the button is off.
            ShowClearing();
            return;
    }
    if (confirmMsg_ != nullptr) confirmMsg_->SetText(msg);
    if (confirmOk_ != nullptr)
        confirmOk_->SetText(clearing == Clearing::UploadFirst ? "上传并清除" : "退出登录");
    ShowConfirm(true);
}

void EnterGameWin::OnConfirm() {
    if (started_ || clearing_) return;
    ShowConfirm(false);
    clearing_ = true;
    // Nothing else may be pressed while the save goes up to the server.
    CommonUI::Instance().ShowMaskUI();
    if (!GuestEntryKept()) {
        StopClearing("游客账号没能保存到本机\n为免无法找回，本机存档没有删除");
        return;
    }
    switch (WhatClearingDoes()) {
        case Clearing::LogOutOnly:
            FinishClearing();
            break;
        case Clearing::UploadFirst:
            UploadThenClear();
            break;
        case Clearing::CloudOff:
        case Clearing::LobbyRunning:
            StopClearing(NoteText(WhatClearingDoes()));
            break;
    }
}

void EnterGameWin::UploadThenClear() {
    auto auth = NetUtils::GetUserAuth();
    if (!auth) {
        StopClearing("没有登录的账号\n本机存档没有删除");
        return;
    }
    const int uid = auth->uid();
    if (CloudArchiveUploader::MayUpload(uid)) {
        Upload();
        return;
    }
    // Until this login has seen the cloud archive, the local file may be the older one, and
    // uploading it would replace newer progress. The comparison fetches a newer archive.
    QuistelGame::Interface().SendCommand(LoadingCloudDataCommand(Guarded([this, uid] {
        if (CloudArchiveUploader::MayUpload(uid))
            Upload();
        else
            StopClearing("没能与云端存档核对\n本机存档没有删除，请稍后再试");
    })));
}

void EnterGameWin::Upload() {
    // The save command writes what the file holds now, not what a model may have cached.
    KeyValueFile::Default().CacheFile();
    QuistelGame::Interface().SendCommand(SaveDataCommand(
        NetStatus::Online, Guarded([this](UploadResult result) { Uploaded(result); })));
}

void EnterGameWin::Uploaded(UploadResult result) {
    switch (result) {
        case UploadResult::Stored:
            Log::Get().info("清除本地存档");
            KeyValueFile::Default().ResetFile();
            FinishClearing();
            return;
        case UploadResult::ServerHasNewer:
            StopClearing("云端已有更新的存档\n本机存档没有删除");
            return;
        case UploadResult::Failed:
            StopClearing("存档没能传到云端\n本机存档没有删除，请稍后再试");
            return;
        case UploadResult::NotSent:
            StopClearing("这次登录不能上传存档\n本机存档没有删除");
            return;
    }
}

void EnterGameWin::StopClearing(const std::string& banner) {
    Log::Get().warn("本地存档没有清除: {}", banner);
    clearing_ = false;
    CommonUI::Instance().HideMaskUI();
    CommonUI::Instance().ShowBannerTips(banner, BannerKind::Error);
    ShowClearing();
}

void EnterGameWin::FinishClearing() {
    Close(false);
    Preferences::Get().DeleteAll();
    // The guest entry and the guest account stay: the next guest login comes back to this
    // account and its archive. A WeChat account is found again by logging in with WeChat.
    CredentialStore::Get().Remove(CredentialStore::kWxKey);
    NetUtils::CurWxInfo.reset();
    // The models of the account just cleared must not carry over into the next login.
    UnloadSaveData();
    clearing_ = false;
    CommonUI::Instance().HideMaskUI();
    WindowManager::Instance().OpenWindow(WindowType::ChooseWayWin);
}

}  // namespace quistel
