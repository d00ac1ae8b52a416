#pragma once

#include <optional>
#include <string>

namespace quistel {

// The WeChat account the game knows, kept as JSON under the credential key "wxinfo".
struct WxInfo {
    std::string Name;  // WeChat nickname
    int Uid = 0;       // the game's user id
    std::string Pwd;   // the plain account password

    // {"Name":…,"Uid":…,"Pwd":…}
    std::string ToJson() const;
    // Nothing (and logged, without the text) when the text is not such an object.
    static std::optional<WxInfo> FromJson(const std::string& text);
};

}  // namespace quistel
