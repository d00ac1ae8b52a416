/*
 * Checks and keeps the WeChat application id, while the login and share calls are empty so that
 * their callers need no special case on the desktop.
 */
#include "net/WeChatController.h"

#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

namespace {

bool IsAppId(const std::string& id) {
    // The length is "wx" plus 16 digits; checking it first also means the loop starts within the
    // text. The prefix must be lower case, the digits may be either.
    if (id.size() != 18 || id.compare(0, 2, "wx") != 0) return false;
    for (std::size_t i = 2; i < id.size(); ++i) {
        const char c = id[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

}  // namespace

WeChatController& WeChatController::Instance() {
    static WeChatController instance;
    return instance;
}

void WeChatController::Init(const std::string& appid) {
    // An empty id is stored without a warning. A malformed one also clears an id set earlier.
    if (!appid.empty() && !IsAppId(appid)) {
        Log::Get().warn("微信应用号格式不对（应为 wx 加 16 位十六进制数），不使用");
        APP_ID.clear();
        return;
    }
    APP_ID = appid;
}

void WeChatController::WechatLogin(const std::string&) {}

void WeChatController::ShareWebpageToWX(int, const std::string&, const std::string&,
                                        const std::string&) {}

bool WeChatController::IsWeChatAppInstalled() const {
    return false;
}

std::string WeChatController::ConfiguredAppId() {
    return AppEnvironment::Get().settings.GetString("/wechat/appId");
}

}  // namespace quistel
