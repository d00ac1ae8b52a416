/*
 * Reads the stored WeChat record and builds the identity of a request from it or from the guest
 * account held by NetworkFun.
 */
#include "net/NetUtils.h"

#include "net/AuthHelper.h"
#include "net/EnterGameWin.h"
#include "net/NetworkFun.h"
#include "platform/CredentialStore.h"

namespace quistel {

bool NetUtils::TryGetWxInfo() {
    auto text = CredentialStore::Get().GetString(CredentialStore::kWxKey);
    if (!text || text->empty()) return false;
    auto info = WxInfo::FromJson(*text);
    if (!info) return false;
    CurWxInfo = std::move(info);
    return true;
}

std::optional<quistel::UserAuth> NetUtils::GetUserAuth() {
    auto& network = NetworkFun::Instance();
    // Read once, because the digest covers the password, ut and uid together: the ut sent has to
    // be the one that was digested.
    const int ut = network.getUT();
    int uid = 0;
    std::string password;
    if (EnterGameWin::CurLoginAcType == LoginAcType::WeiXin && TryGetWxInfo()) {
        uid = CurWxInfo->Uid;
        password = CurWxInfo->Pwd;
    } else if (network.CurrRAL) {
        uid = network.CurrRAL->uid();
        password = network.CurrRAL->pwd();
    } else {
        return std::nullopt;
    }
    quistel::UserAuth auth;
    auth.set_ut(ut);
    auth.set_uid(uid);
    auth.set_pwd(AuthHelper::PasswordDigest(password, ut, uid));
    return auth;
}

}  // namespace quistel
