#pragma once

#include <cstdint>

#include "net/LoginSecrets.h"
#include "net/MsgType.h"
#include "net/msg.pb.h"

namespace google::protobuf {
class MessageLite;
}

namespace quistel {

// Frames requests of the persistent session channel. Every request moves the session's
// counter on by one and carries it as magic; the operation travels disguised by the counter.
class SessionEnvelope {
  public:
    explicit SessionEnvelope(LoginSecrets secrets = LoginSecrets::Current());

    // magic = the new counter; key = type + (magic mod P) + F * (magic mod Q); ex = the
    // encoded inner message, left out when there is none.
    conn::ClientRequest Wrap(MsgType type, const google::protobuf::MessageLite* inner);

    // An answer names its operation plainly, without the disguise of the request.
    static bool Answers(const conn::ServerResponse& response, MsgType type);

    // The counter as it stands: 1 before the first request.
    std::int32_t Counter() const { return counter_; }

  private:
    LoginSecrets secrets_;
    std::int32_t counter_ = 1;
};

}  // namespace quistel
