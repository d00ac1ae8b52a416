/*
 * Turns account and save operations into server requests and hands the decoded answers to
 * callbacks. The HTTP operations share Ask, which sends anything that is not a decodable answer to
 * onFail, while GuestLogin and LoadData use the session channel of NetworkSglt. The guest account
 * lives in CurrRAL and in the credential store; currSaveVer holds the version of the save last
 * sent or loaded. InstallSaveHooks connects the save code, which takes its identity from NetUtils
 * and uploads through SaveData.
 */
#include "net/NetworkFun.h"

#include <charconv>
#include <memory>
#include <utility>

#include "net/AccRecCode.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "net/HTTPController.h"
#include "net/MsgType.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkSglt.h"
#include "net/SessionEnvelope.h"
#include "platform/AppEnvironment.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

// The holder is separate from the object so that Reset can destroy the instance and the next
// Instance call makes a new one.
std::unique_ptr<NetworkFun>& Slot() {
    static std::unique_ptr<NetworkFun> instance;
    return instance;
}

// Sends msg and decodes the answer as an Answer; everything that is not a decodable answer
// ends in onFail.
template <class Answer>
void Ask(const std::string& path, const google::protobuf::MessageLite& msg,
         std::function<void(const Answer&)> onAnswer, NetworkFun::Fail onFail) {
    // onFail is copied into both continuations, since an undecodable answer and a failed request
    // both end in it; onAnswer is needed in one and is moved. Either may be empty, so each is
    // tested before the call.
    HTTPController::Get().SendHttpReq(
        path, msg,
        [path, onAnswer = std::move(onAnswer), onFail](const std::string& body) {
            auto answer = NetUtilsEx::Deserialize<Answer>(body);
            if (!answer) {
                Log::Get().error("/{} 的应答无法解码（{} 字节）", path, body.size());
                if (onFail) onFail("应答无法解码");
                return;
            }
            if (onAnswer) onAnswer(*answer);
        },
        [onFail](const HttpFailure& failure) {
            if (!onFail) return;
            // Status 0 means that no HTTP answer came, so the reason is passed on; otherwise the
            // text holds the number, such as 503.
            onFail(failure.status == 0 ? "没有应答（" + failure.reason + "）"
                                       : "状态码 " + std::to_string(failure.status));
        });
}

// A refusal the player can do something about (wait a moment, set the computer's clock) is
// told to them in the grey banner; what becomes of the save is for the caller to decide.
void ShowRefusal(int code) {
    if (const auto notice = AccRecCodeNotice(code))
        CommonUI::Instance().ShowBannerTips(*notice, BannerKind::Error);
}

std::optional<std::int32_t> ParseInt32(const std::string& text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first foreign character, so the end must be reached as well. "12a",
    // "+5" and 2147483648 give nothing, while "-5" is accepted.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

quistel::UserAuth ToUserAuth(const AccountIdentity& identity) {
    quistel::UserAuth auth;
    auth.set_ut(identity.UT);
    auth.set_uid(identity.UID);
    // PWD is already the digest made for this UT and UID, so it is copied as it is and must not be
    // digested again.
    auth.set_pwd(identity.PWD);
    return auth;
}

}  // namespace

NetworkFun& NetworkFun::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<NetworkFun>();
    return *slot;
}

void NetworkFun::Reset() {
    // References obtained from Instance before this call dangle afterwards.
    Slot().reset();
    CloudArchiveUploader::Reset();
}

int NetworkFun::getUT() const {
    return static_cast<int>(AppEnvironment::Get().clock->UnixSeconds());
}

void NetworkFun::LoginWX(const std::string& code,
                         std::function<void(const quistel::RWXAuthLogin&)> call, Fail onFail) {
    const int ut = getUT();
    quistel::AuthLogin request;
    request.set_ut(ut);
    // The login token serves as the key for the WeChat code. It is derived from ut, so the same ut
    // has to go along in the request.
    request.set_token(AuthHelper::XXTEA::EncryptToBase64(code, AuthHelper::LoginToken(ut)));
    Ask<quistel::RWXAuthLogin>(
        "wx-verify", request,
        [call = std::move(call), onFail](const quistel::RWXAuthLogin& answer) {
            // Ask only makes sure that the answer decodes; a refusal by the server is turned into
            // a failure here.
            if (answer.code() != static_cast<int>(AccRecCode::Suc)) {
                Log::Get().error("微信登录失败: {} {}", answer.code(),
                                 AccRecCodeText(answer.code()));
                if (onFail) onFail("结果码 " + std::to_string(answer.code()));
                return;
            }
            // The answer is const, so the password is deciphered into a copy. The caller receives
            // that copy with the plain password.
            quistel::RWXAuthLogin plain = answer;
            plain.set_pwd(AuthHelper::DecryptB64Pwd(answer.pwd(), answer.ut()));
            // A password that came but does not decipher would make every later digest
            // wrong: the account could never save.
            if (!answer.pwd().empty() && plain.pwd().empty()) {
                Log::Get().error("微信登录的密码无法解密");
                if (onFail) onFail("密码无法解密");
                return;
            }
            // The account is not stored here; keeping it is up to the callback.
            if (call) call(plain);
        },
        onFail);
}

void NetworkFun::RealNameCheck(const quistel::IdCard& idC,
                               std::function<void(const quistel::RCode&)> call, Fail onFail) {
    // A refused identity card also reaches call, which has to look at the code. onFail only
    // reports that no decodable answer came.
    Ask<quistel::RCode>("cid-check", idC, std::move(call), std::move(onFail));
}

bool NetworkFun::setRAuthLogin(const quistel::RAuthLogin& ral) {
    // Set before storing, so the account can be used in this run even when the credential store
    // refuses it. The false result lets the caller warn the player.
    CurrRAL = ral;
    if (CredentialStore::Get().SetString(GUEST_SAVE_LABEL, RToStr(ral))) return true;
    Log::Get().error("游客账号未能保存到凭据存储");
    return false;
}

std::string NetworkFun::RToStr(const quistel::RAuthLogin& ral) {
    // The password comes last because it may contain underscores itself: ut 1700, uid 42 and
    // password "a_b" give "1700_42_a_b", and StrToR splits only at the first two.
    return std::to_string(ral.ut()) + "_" + std::to_string(ral.uid()) + "_" + ral.pwd();
}

std::optional<quistel::RAuthLogin> NetworkFun::StrToR(const std::string& str) {
    // The entry holds a password: the log says what is wrong, never what is there.
    const auto first = str.find('_');
    // Without a first underscore its npos is passed on, so the one test below covers both missing
    // separators.
    const auto second = first == std::string::npos ? first : str.find('_', first + 1);
    if (second == std::string::npos) {
        Log::Get().error("游客账号记录格式不对（缺少时间、用户编号或密码），已忽略");
        return std::nullopt;
    }
    const auto ut = ParseInt32(str.substr(0, first));
    const auto uid = ParseInt32(str.substr(first + 1, second - first - 1));
    if (!ut || !uid) {
        Log::Get().error("游客账号记录格式不对（时间或用户编号不是 32 位十进制整数），已忽略");
        return std::nullopt;
    }
    // The code is not part of the record and keeps its default, so a restored account cannot be
    // checked by its code.
    quistel::RAuthLogin ral;
    ral.set_ut(*ut);
    ral.set_uid(*uid);
    ral.set_pwd(str.substr(second + 1));
    return ral;
}

void NetworkFun::SaveData(const quistel::UserAuth& userAuth, const std::string& data,
                          std::int64_t ut, std::function<void(UploadResult)> done) {
    Log::Get().info("上传存档！");
    quistel::SaveArchive request;
    *request.mutable_auth() = userAuth;
    auto* archive = request.mutable_arch();
    // ut is the version of the archive here. The time of the identity is inside userAuth and may
    // be a different one.
    ArchiveVersion::Set(*archive, ut);
    archive->set_archive(data);
    // The check is computed from the same text and version that are put into the archive; changing
    // either afterwards would make it wrong.
    archive->set_check(AuthHelper::ArchiveCheck(data, ut));
    // Set when sending, not when the answer comes, so it names this version even if the upload
    // fails.
    currSaveVer = ut;
    // The check is a digest over a shared secret: only the version goes to the log.
    Log::Get().info("存档版本: {}", ut);
    // Both continuations end in done, so the uploader hears back whether the save was stored,
    // refused or never answered.
    Ask<quistel::RCode>(
        "save-archive", request,
        [done, ut](const quistel::RCode& answer) {
            UploadResult result = UploadResult::Stored;
            if (answer.code() == static_cast<int>(AccRecCode::SaveOutdated)) {
                // Sending it again would be refused again: the newer archive is for the next
                // login to compare.
                Log::Get().warn("云端已有比版本 {} 更新的存档，这份存档不再上传", ut);
                result = UploadResult::ServerHasNewer;
            } else if (answer.code() != static_cast<int>(AccRecCode::Suc)) {
                Log::Get().error("返回的Code是{0}", answer.code());
                // Only some codes have a notice for the player; the others leave just the log
                // line.
                ShowRefusal(answer.code());
                result = UploadResult::Failed;
            }
            if (done) done(result);
        },
        [done](const std::string& why) {
            Log::Get().error("存档上传失败: {}", why);
            if (done) done(UploadResult::Failed);
        });
}

void NetworkFun::GetRemoteArchiveVersion(const quistel::UserAuth& userAuth,
                                         std::function<void(std::int64_t)> cb, Fail onFail) {
    Ask<quistel::Archive>(
        "get-arch-v", userAuth,
        [cb, onFail](const quistel::Archive& answer) {
            if (answer.code() == static_cast<int>(AccRecCode::Suc)) {
                const std::int64_t version = ArchiveVersion::Of(answer);
                Log::Get().info("远程存档版本号: {0}", version);
                // An archive is there but its version is not: taken for "none", an empty save
                // would count as in step with it and go up over it.
                if (version <= 0 && onFail) {
                    Log::Get().error("服务端报告有存档，版本号却是 {}", version);
                    onFail("有存档但版本号无效");
                    return;
                }
                // A caller that gave no onFail also gets a version of 0 or below through here.
                if (cb) cb(version);
                return;
            }
            Log::Get().info("获取远程版本失败: {0}", answer.code());
            // LoadEmpty is the ordinary case of an account without an archive and reports version
            // 0. Without onFail the other refusals report 0 too, so a caller that must tell them
            // from "no archive" has to pass one.
            if (answer.code() == static_cast<int>(AccRecCode::LoadEmpty) || !onFail) {
                if (cb) cb(0);
                return;
            }
            ShowRefusal(answer.code());
            onFail("结果码 " + std::to_string(answer.code()) + " " + AccRecCodeText(answer.code()));
        },
        onFail);
}

void NetworkFun::GetRemoteArchive(const quistel::UserAuth& userAuth,
                                  std::function<void(const quistel::Archive&)> cb, Fail onFail) {
    Ask<quistel::Archive>(
        "get-archive", userAuth,
        [cb = std::move(cb)](const quistel::Archive& answer) {
            // Refusals are passed to cb like successes, after the notice. The caller has to check
            // the code before it uses the archive; onFail covers only requests without a decodable
            // answer.
            if (answer.code() != static_cast<int>(AccRecCode::Suc)) ShowRefusal(answer.code());
            if (cb) cb(answer);
        },
        std::move(onFail));
}

void NetworkFun::LoginByUid(int, const std::string&, std::function<void()>) {}

void NetworkFun::GuestLogin(std::function<void()> callback) {
    const int ut = getUT();
    quistel::AuthLogin request;
    request.set_ut(ut);
    request.set_token(AuthHelper::LoginToken(ut));
    NetworkSglt::Instance().ClientReqFun(
        MsgType::EVisitorLogin, &request,
        [callback = std::move(callback)](const conn::ServerResponse* response) {
            // Nothing is called back on a missing response or one that belongs to another
            // operation: callback runs only once an account has been set.
            if (response == nullptr || !SessionEnvelope::Answers(*response, MsgType::EVisitorLogin))
                return;
            auto ral = NetUtilsEx::Deserialize<quistel::RAuthLogin>(response->ex());
            if (!ral) {
                Log::Get().error("游客登录的应答无法解码");
                return;
            }
            // The instance is looked up when the answer arrives and not captured, because Reset
            // may have replaced it since the request.
            NetworkFun::Instance().setRAuthLogin(*ral);
            if (callback) callback();
        });
}

void NetworkFun::LoadData(std::function<void(const std::optional<std::string>&)> callback) {
    NetworkSglt::Instance().ClientReqFun(
        MsgType::EGetArchive, nullptr,
        [callback = std::move(callback)](const conn::ServerResponse* response) {
            // Stays empty when there is no response or it does not decode, and callback then gets
            // nothing. A decoded archive without text gives an empty string instead, so the two
            // can be told apart.
            std::optional<quistel::Archive> archive;
            if (response != nullptr) {
                archive = NetUtilsEx::Deserialize<quistel::Archive>(response->ex());
                if (!archive) Log::Get().error("存档应答无法解码");
            }
            // Updated before the callback, so code that runs there already sees the version of the
            // save it receives.
            if (archive) NetworkFun::Instance().currSaveVer = ArchiveVersion::Of(*archive);
            if (callback)
                callback(archive ? std::optional<std::string>(archive->archive()) : std::nullopt);
        });
}

void NetworkFun::InstallSaveHooks() {
    // Asked anew for each identity, so the time and the digest are those of the moment of the call
    // and follow a change of account.
    AccountIdentitySource::SetProvider([]() -> std::optional<AccountIdentity> {
        auto auth = NetUtils::GetUserAuth();
        if (!auth) return std::nullopt;
        return AccountIdentity{auth->ut(), auth->uid(), auth->pwd()};
    });
    CloudArchiveUploader::SetHook([](const AccountIdentity& identity, const std::string& archive,
                                     std::int64_t version, CloudArchiveUploader::Done done) {
        // The upload uses the identity that the uploader hands over and does not ask for the
        // current account, which may have changed since.
        NetworkFun::Instance().SaveData(ToUserAuth(identity), archive, version, std::move(done));
    });
}

}  // namespace quistel
