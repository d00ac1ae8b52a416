/*
 * Numbers the session's requests and derives each one's key from that number, while answers are
 * matched by the bare operation type.
 */
#include "net/SessionEnvelope.h"

#include <google/protobuf/message_lite.h>

#include <utility>

namespace quistel {

SessionEnvelope::SessionEnvelope(LoginSecrets secrets) : secrets_(std::move(secrets)) {}

conn::ClientRequest SessionEnvelope::Wrap(MsgType type,
                                          const google::protobuf::MessageLite* inner) {
    ++counter_;
    // With counter 12, P 10, Q 7 and F 3, type 5 becomes 5 + 2 + 3 * 5 = 22. The counter has
    // already moved on, so the first request uses 2.
    const std::int64_t key =
        static_cast<std::int64_t>(type) + FloorMod(counter_, secrets_.envelopeModulusP) +
        secrets_.envelopeMultiplier * FloorMod(counter_, secrets_.envelopeModulusQ);
    conn::ClientRequest request;
    request.set_magic(counter_);
    request.set_key(static_cast<std::int32_t>(key));
    if (inner != nullptr) request.set_ex(inner->SerializeAsString());
    return request;
}

bool SessionEnvelope::Answers(const conn::ServerResponse& response, MsgType type) {
    return response.key() == static_cast<std::int32_t>(type);
}

}  // namespace quistel
