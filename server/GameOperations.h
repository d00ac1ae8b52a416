#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "net/LoginSecrets.h"
#include "server/RequestGuard.h"

namespace quistel {

class ServerMetrics;
class ServerStore;
class UserAuth;

// The eight operations of the game server, apart from HTTP: an operation's path and request
// body in, its answer body and result code out.
class GameOperations {
  public:
    struct Answer {
        std::string body;
        int code = 0;
        // The account the request named, 0 for none.
        std::int32_t uid = 0;
    };

    // With a guard, requests are held to its time window and rates and archives to
    // maxArchiveBytes; stored archives are counted in metrics.
    GameOperations(ServerStore& store, LoginSecrets secrets, std::string reviewVersion,
                   std::shared_ptr<const Clock> clock, RequestGuard* guard = nullptr,
                   std::size_t maxArchiveBytes = 0, ServerMetrics* metrics = nullptr);

    // Whether path (without the leading "/") names one of the operations.
    static bool Knows(std::string_view path);
    // The operation's answer to a request from address (as ClientAddress gives it); a body
    // that is not the operation's request is answered with DecodeFail. path must be one
    // Knows accepts.
    Answer Handle(std::string_view path, const std::string& body, const std::string& address);
    // The operation's answer message with this result code and nothing else.
    static std::string CodeOnly(std::string_view path, int code);

  private:
    Answer RunInit(const std::string& body, const std::string& address);
    Answer RunVisitorReg(const std::string& body, const std::string& address);
    Answer RunWxVerify(const std::string& body, const std::string& address);
    Answer RunCidCheck(const std::string& body, const std::string& address);
    Answer RunGetArchiveVersion(const std::string& body, const std::string& address);
    Answer RunGetArchive(const std::string& body, const std::string& address);
    Answer RunSaveArchive(const std::string& body, const std::string& address);
    // In RedeemCodeOperation.cpp.
    Answer RunRedeemCode(const std::string& body, const std::string& address);
    // The code a request is refused with before the work: a time out of the window, or too
    // many from its address; Suc when neither.
    int Admit(RequestKind kind, std::int64_t requestTime, const std::string& address) const;
    // Suc when the identity proves its account (CheckAccount) and the account is within its
    // rate.
    int Authenticate(RequestKind kind, const quistel::UserAuth& auth, int failureCode) const;

    struct Operation;
    static const Operation* Find(std::string_view path);

    ServerStore& store_;
    LoginSecrets secrets_;
    std::string reviewVersion_;
    std::shared_ptr<const Clock> clock_;
    RequestGuard* guard_;
    std::size_t maxArchiveBytes_;
    ServerMetrics* metrics_;
};

}  // namespace quistel
