#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "net/LoginSecrets.h"

namespace quistel {

class ServerStore;

// The seven operations of the game server, apart from HTTP: an operation's path and request
// body in, its answer body and result code out.
class GameOperations {
  public:
    struct Answer {
        std::string body;
        int code = 0;
    };

    GameOperations(ServerStore& store, LoginSecrets secrets, std::string reviewVersion,
                   std::shared_ptr<const Clock> clock);

    // Whether path (without the leading "/") names one of the operations.
    static bool Knows(std::string_view path);
    // The operation's answer; a body that is not the operation's request is answered with
    // DecodeFail. path must be one Knows accepts.
    Answer Handle(std::string_view path, const std::string& body);
    // The operation's answer message with this result code and nothing else.
    static std::string CodeOnly(std::string_view path, int code);

  private:
    Answer RunInit(const std::string& body);
    Answer RunVisitorReg(const std::string& body);
    Answer RunWxVerify(const std::string& body);
    Answer RunCidCheck(const std::string& body);
    Answer RunGetArchiveVersion(const std::string& body);
    Answer RunGetArchive(const std::string& body);
    Answer RunSaveArchive(const std::string& body);

    struct Operation;
    static const Operation* Find(std::string_view path);

    ServerStore& store_;
    LoginSecrets secrets_;
    std::string reviewVersion_;
    std::shared_ptr<const Clock> clock_;
};

}  // namespace quistel
