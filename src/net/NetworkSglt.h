#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/MsgType.h"
#include "net/SessionEnvelope.h"
#include "net/msg.pb.h"

namespace google::protobuf {
class MessageLite;
}

namespace quistel {

// The persistent session channel (a secure WebSocket on the server's channel port). The
// game keeps its counter, callbacks and address and frames its requests, but no flow of the
// game opens it: requests are framed and logged, never transmitted, and every real request
// goes over HTTP (HTTPController).
class NetworkSglt {
  public:
    using Receive = std::function<void(const conn::ServerResponse*)>;

    static NetworkSglt& Instance();
    // A fresh channel object (tests).
    static void Reset();

    NetworkSglt();

    // The channel's address, kept and never opened.
    std::string testUrl;
    bool websocketConnected = false;
    // Runs once at the next open, then is cleared.
    std::function<void()> OnConnect;
    // Receives the answers of the last request sent: the answer on success, nullptr for
    // "no archive" and a failed real-name check.
    Receive OnReceive;
    std::function<void()> currResetCall;
    std::vector<std::function<void()>> onCloseCall;

    // The envelope's request counter: 1 before the first request.
    std::int32_t magicIndex() const { return envelope_.Counter(); }

    // No heartbeat is ever sent, so there is no timer to start or stop.
    void Init() {}
    void sendHeartBeat() {}
    void Connect(std::function<void()> ocd);
    // Frames msg (may be null) as a request of keyType and returns the encoded envelope;
    // the log gets the operation and a "send:" line, never the content.
    std::string ClientReqFun(MsgType keyType, const google::protobuf::MessageLite* msg,
                             Receive rec);
    // One answer envelope from the server.
    void OnBinaryReceived(const std::string& bytes);
    // Closes and reopens the channel, then runs callBack. With no channel open this is done
    // at once, so callBack runs before ResetNetwork returns.
    void ResetNetwork(std::function<void()> callBack);
    void Close();

    // What the channel reports.
    void OnOpen();
    void OnClosed(const std::string& reason);
    void OnMessageReceived(const std::string& text);
    void OnError(int statusCode, const std::string& message);

  private:
    SessionEnvelope envelope_;
};

}  // namespace quistel
