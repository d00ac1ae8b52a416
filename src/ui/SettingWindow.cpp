/*
 * Fills the settings window and wires its buttons. RegisterUIEvent fetches the game model and
 * binds actions by button name; OnEnable then reads the current values and redraws both switches,
 * the ads setting and the two text lines at each opening. Music and sound go through the game
 * model, with a local copy that the next toggle starts from, while the ads level is read from the
 * ad controller each time. Missing nodes and labels are skipped without an error.
 */
#include "ui/SettingWindow.h"

#include <fmt/format.h>

#include "BuildInfo.h"
#include "ads/RewardedAdController.h"
#include "core/IGameModel.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "net/EnterGameWin.h"
#include "net/JoinUsWin.h"
#include "net/NetUtils.h"
#include "net/NetworkFun.h"
#include "platform/Log.h"
#include "platform/SystemBrowser.h"
#include "progress/TheGameUtils.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

void SetShown(Node* root, const char* path, bool shown) {
    if (Node* node = root != nullptr ? root->Find(path) : nullptr) node->SetActive(shown);
}

void SetText(Node* root, const char* path, const std::string& text) {
    Node* node = root != nullptr ? root->Find(path) : nullptr;
    if (auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr) label->SetText(text);
}

// The address is read at the tap: the documents' host is known only once the login began.
void OpenDocument(const std::string* url) {
    JoinUsWin::EnsureDocumentUrls();
    SystemBrowser::Open(*url);
}

// 0 when it was 1, otherwise 1.
int Toggled(int value) { return value == 1 ? 0 : 1; }

}  // namespace

// WeChat is named only when it is the current login type and its user info has arrived; otherwise
// a guest record is used if there is one, and with neither the line says that nobody is logged in.
std::string SettingWindow::AccountLine() {
    if (EnterGameWin::CurLoginAcType == LoginAcType::WeiXin && NetUtils::CurWxInfo)
        return fmt::format("账号：微信 {}", NetUtils::CurWxInfo->Name);
    if (const auto& guest = NetworkFun::Instance().CurrRAL) return fmt::format("账号：游客 {}", guest->uid());
    return "未登录";
}

std::string SettingWindow::VersionLine() { return std::string("版本 ") + QUISTEL_VERSION; }

void SettingWindow::Bind(const char* name, const std::function<void()>& action) {
    bool found = false;
    // The loop runs on after a match, so buttons sharing a name all get the action; only a name
    // with no match at all is logged.
    for (Button* button : buttonList) {
        if (button->GetNode().Name() != name) continue;
        button->AddListener(action);
        found = true;
    }
    if (!found) Log::Get().warn("设置界面缺少按钮 {}", name);
}

void SettingWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    // Fetched before the bindings because the toggles and OnEnable read it. It may be null, and
    // they check for that.
    mGameModel = GetContainer().GetModel<IGameModel>();
    // The pictures inside each switch are buttons of their own: a tap on one is that
    // picture's alone and never reaches the switch around it, so it toggles once.
    for (const char* name : {"MusicBtn", "MusicOnOff", "MusicOnOff1"}) Bind(name, [this] { MusicOnOff(); });
    for (const char* name : {"SoundBtn", "SoundOnOff", "SoundOnOff1"}) Bind(name, [this] { SoundOnOff(); });
    for (const char* name : {"SwitchBtn", "AdsOnOff", "AdsOnOff1"}) Bind(name, [this] { PersonalizedAds(true); });
    Bind("BackBtn", [this] { Close(false); });
    Bind("CDKBtn", [] { WindowManager::Instance().OpenWindow(WindowType::ExchangeWindow); });
    Bind("PrivacyBtn", [] { OpenDocument(&TheGameUtils::GAME_PRIVACY_URL); });
    Bind("UserBtn", [] { OpenDocument(&TheGameUtils::USER_AGREEMENT_URL); });
    Bind("ChildPrivacyProtectionBtn", [] { OpenDocument(&TheGameUtils::CHILD_PRIVACY_PROTECTION); });
    Bind("ThirdPartyInfoSharingBtn", [] { OpenDocument(&TheGameUtils::THIRDPARTY_INFO_SHARING); });
}

void SettingWindow::OnEnable() {
    BaseWindow::OnEnable();
    // Without a model the fields keep their last values, which start at 1, so both switches show
    // as on.
    if (mGameModel != nullptr) {
        soundValue = mGameModel->SFXSwitch().Value();
        musicValue = mGameModel->MusicSwitch().Value();
    }
    ShowSwitch(soundKey, soundKey1, soundValue);
    ShowSwitch(musicKey, musicKey1, musicValue);
    // Passing false only reads and draws the level; true here would flip the player's choice at
    // each opening.
    PersonalizedAds(false);
    SetText(GetRoot(), kAccountText, AccountLine());
    SetText(GetRoot(), kVersionText, VersionLine());
}

void SettingWindow::ShowSwitch(const char* onKey, const char* offKey, int value) {
    if (value != 0 && value != 1) return;
    SetShown(GetRoot(), onKey, value == 1);
    SetShown(GetRoot(), offKey, value == 0);
}

void SettingWindow::SoundOnOff() {
    // Starts from the copy taken in OnEnable: 1 becomes 0, and 0 or any unexpected value becomes
    // 1, so the result is always one that ShowSwitch can draw.
    const int value = Toggled(soundValue);
    // The model saves the switch and the sound manager hears it at once.
    if (mGameModel != nullptr) mGameModel->SFXSwitch().SetValue(value);
    soundValue = value;
    ShowSwitch(soundKey, soundKey1, value);
}

void SettingWindow::MusicOnOff() {
    const int value = Toggled(musicValue);
    if (mGameModel != nullptr) mGameModel->MusicSwitch().SetValue(value);
    musicValue = value;
    ShowSwitch(musicKey, musicKey1, value);
}

void SettingWindow::PersonalizedAds(bool isClick) {
    auto& ads = RewardedAdController::Instance();
    int level = ads.GetPersonalized();
    if (isClick) {
        // This level runs opposite to the other switches: 0 means on. A click turns 0 into 1, and
        // any other level into 0.
        level = level == 0 ? 1 : 0;
        // A failed store only raises the banner; the pictures below still show the newly chosen
        // level.
        if (!ads.SetPersonalized(level))
            CommonUI::Instance().ShowBannerTips(kPersonalizedNotKept, BannerKind::Error);
    }
    Log::Get().info(fmt::format("个性化等级:{}", level));
    SetShown(GetRoot(), personalizedAdsKey, level == 0);
    SetShown(GetRoot(), personalizedAdsKey1, level != 0);
}

}  // namespace quistel
