#pragma once

#include <optional>

#include "net/WxInfo.h"
#include "net/quistel.pb.h"

namespace quistel {

// The account identity every account-bound request carries.
class NetUtils {
  public:
    // The current WeChat account; filled at login start or by a WeChat login.
    static inline std::optional<WxInfo> CurWxInfo;

    // Reads the credential entry "wxinfo" into CurWxInfo; false when there is none or it is
    // not a WeChat account record (CurWxInfo is then left as it was).
    static bool TryGetWxInfo();

    // A fresh identity at the current time: the WeChat account when the player logs in
    // through WeChat and one is stored, otherwise the guest account (NetworkFun::CurrRAL);
    // nothing without either. PWD is the digest of the password, never the password.
    static std::optional<quistel::UserAuth> GetUserAuth();
};

}  // namespace quistel
