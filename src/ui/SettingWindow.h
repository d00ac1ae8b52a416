#pragma once

#include <functional>
#include <string>

#include "ui/BaseWindow.h"

namespace quistel {

class IGameModel;

// The settings: music, sound effects and personalised ads switched on and off at once (each
// switch a button with an "on" and an "off" picture, and kept for the next start), the
// account and version line, the four documents in the browser and the redeem-code window.
class SettingWindow : public BaseWindow {
  public:
    static constexpr const char* musicKey = "Panel/Box/Music/MusicBtn/MusicOnOff";
    static constexpr const char* musicKey1 = "Panel/Box/Music/MusicBtn/MusicOnOff1";
    static constexpr const char* soundKey = "Panel/Box/Sound/SoundBtn/SoundOnOff";
    static constexpr const char* soundKey1 = "Panel/Box/Sound/SoundBtn/SoundOnOff1";
    static constexpr const char* personalizedAdsKey = "Panel/Box/PersonalizedAds/SwitchBtn/AdsOnOff";
    static constexpr const char* personalizedAdsKey1 = "Panel/Box/PersonalizedAds/SwitchBtn/AdsOnOff1";
    static constexpr const char* kAccountText = "Panel/Account";
    static constexpr const char* kVersionText = "Panel/Version";
    // The personalised-ads level is kept in the preferences alone; this says it could not be.
    static constexpr const char* kPersonalizedNotKept = "个性化广告设置没能保存，下次启动会恢复原来的设置";

    // "账号：游客 10023", "账号：微信 昵称", or "未登录" before a login.
    static std::string AccountLine();
    static std::string VersionLine();

    void RegisterUIEvent() override;
    void OnEnable() override;

    void MusicOnOff();
    void SoundOnOff();
    // Reads the ad network's level (0 personalised, 1 not) and shows it; a click turns it over
    // first.
    void PersonalizedAds(bool isClick);

    int musicValue = 1;
    int soundValue = 1;

  private:
    void Bind(const char* name, const std::function<void()>& action);
    // Shows the "on" or the "off" picture of a switch for a value of 1 or 0; any other value
    // leaves both as they are.
    void ShowSwitch(const char* onKey, const char* offKey, int value);

    IGameModel* mGameModel = nullptr;
};

}  // namespace quistel
