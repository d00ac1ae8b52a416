#pragma once

namespace quistel {

// How the player logged in; kept across runs as the preference "LAST_LOGIN_TYPE_LB".
enum class LoginAcType {
    NoType = 0,
    WeiXin = 1,
    CellPhone = 2,
    Guest = 3,
};

}  // namespace quistel
