#pragma once

#include <string>

namespace quistel {

// The WeChat side of the game. The desktop has no WeChat app: logins and shares do nothing
// and the app never counts as installed; only the application id is kept.
class WeChatController {
  public:
    // The process-wide controller, made on first use.
    static WeChatController& Instance();

    // Sets APP_ID. An id that is not "wx" and 16 hexadecimal digits is logged and left out.
    void Init(const std::string& appid);
    void WechatLogin(const std::string& state);
    void ShareWebpageToWX(int scene, const std::string& url, const std::string& title,
                          const std::string& description);
    bool IsWeChatAppInstalled() const;

    // The id of the "/wechat/appId" setting, empty when it is not set.
    static std::string ConfiguredAppId();

    std::string APP_ID;

  private:
    WeChatController() = default;
};

}  // namespace quistel
