#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/HttpFailure.h"
#include "net/quistel.pb.h"
#include "save/UploadResult.h"

namespace quistel {

// Builds the game's server requests and keeps the current guest account and the version
// of the last uploaded archive. One for the whole run.
//
// Every operation that asks the server something takes an optional failure continuation:
// it runs instead of the answer continuation when no usable answer came (no response, a
// status other than 200, a body that does not decode, a result code the operation cannot
// use), after the reason has been logged.
class NetworkFun {
  public:
    using Fail = std::function<void(const std::string& why)>;

    static inline const std::string GUEST_SAVE_LABEL = "GUEST_SAVE";
    // Declared for the app's preferences; nothing reads or writes it.
    static inline const std::string WX_SAVE_LABEL = "WX_SAVE";

    static NetworkFun& Instance();
    // Forgets the account, the version and the upload state (CloudArchiveUploader) (tests,
    // clearing the save).
    static void Reset();

    // The current guest account with its plain password.
    std::optional<quistel::RAuthLogin> CurrRAL;
    // The version of the last archive uploaded or fetched through the session channel.
    std::int64_t currSaveVer = 0;

    // The current time in whole seconds since 1970-01-01 00:00 UTC.
    int getUT() const;

    // "wx-verify" with the WeChat authorisation code ciphered under the login token; `call`
    // gets the answer with PWD already deciphered. A code other than 1 ends the login there.
    void LoginWX(const std::string& code, std::function<void(const quistel::RWXAuthLogin&)> call,
                 Fail onFail = {});
    // "cid-check" with idC as it is; `call` gets the answer whatever its code.
    void RealNameCheck(const quistel::IdCard& idC, std::function<void(const quistel::RCode&)> call,
                       Fail onFail = {});

    // Makes ral the current guest account and stores it under the credential "GUEST_SAVE".
    // False when the account could not be kept on this computer (it lives in memory only).
    bool setRAuthLogin(const quistel::RAuthLogin& ral);
    // "UT_UID_PWD" in decimal.
    static std::string RToStr(const quistel::RAuthLogin& ral);
    // Reads what RToStr wrote. The password is everything after the second "_", so it may
    // contain "_" itself. Nothing (and logged, without the entry) when UT or UID is missing
    // or not a decimal 32-bit number.
    static std::optional<quistel::RAuthLogin> StrToR(const std::string& str);

    // Uploads the archive text `data` as version `ut` ("save-archive"); `done` learns how it
    // ended: Stored, ServerHasNewer (the server kept a newer archive, code 24) or Failed.
    // Whether the save may go up at all is for the caller (CloudArchiveUploader) to say.
    void SaveData(const quistel::UserAuth& userAuth, const std::string& data, std::int64_t ut,
                  std::function<void(UploadResult)> done = {});
    // "get-arch-v": `cb` gets the server's version, or 0 when it reports no archive (code
    // 23). Any other failure goes to onFail, so does an archive reported with a version of 0
    // or below; without onFail an answer with another code gives 0, as the server meant
    // "none".
    void GetRemoteArchiveVersion(const quistel::UserAuth& userAuth,
                                 std::function<void(std::int64_t)> cb, Fail onFail = {});
    // "get-archive": `cb` gets the answer when its code is 1; anything else goes to onFail.
    void GetRemoteArchive(const quistel::UserAuth& userAuth,
                          std::function<void(const quistel::Archive&)> cb, Fail onFail = {});
    // Not used by the game: does nothing.
    void LoginByUid(int uid, const std::string& pwd, std::function<void()> call);

    // The session-channel forms of guest login and archive download (the channel is never
    // opened, so these only frame and log their request).
    void GuestLogin(std::function<void()> callback);
    void LoadData(std::function<void(const std::optional<std::string>&)> callback);

    // Gives the save code its account identity (NetUtils::GetUserAuth) and its cloud upload
    // (SaveData). Called once at boot.
    static void InstallSaveHooks();
};

}  // namespace quistel
