#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/HttpFailure.h"

namespace google::protobuf {
class MessageLite;
}

namespace quistel {

// Every request to the game server: one POST of one encoded message to the server's base
// address (ServerEndpoint) followed by "/" and the path. Each request runs on a worker thread
// of its own with the connection and read time limits of the settings; its continuation is
// handed to the engine's main thread (Engine::Post), where all game state lives.
class HTTPController {
  public:
    using Callback = std::function<void(const std::string& body)>;
    using FailCallback = std::function<void(const HttpFailure&)>;

    // The process-wide controller, made on first use.
    static HTTPController& Get();
    // Stops what is in flight and drops the controller; the next Get makes a new one (a test,
    // the end of the run).
    static void Reset();

    HTTPController();
    // Cuts the connections still open and waits for their threads; no continuation of
    // theirs runs afterwards.
    ~HTTPController();
    HTTPController(const HTTPController&) = delete;
    HTTPController& operator=(const HTTPController&) = delete;

    // Sends the encoded msg. On the main thread, later: with status 200 `cb` gets the
    // answer body; with no answer at all or any other status `onFail` runs instead (when
    // given), after the failure is logged. Exactly one of the two runs for every request,
    // unless the controller is stopped or the engine reset first. Call from the main thread.
    void SendHttpReq(const std::string& path, const google::protobuf::MessageLite& msg, Callback cb,
                     FailCallback onFail = {});

    // Runs the posted continuations on the calling (main) thread until no request is in
    // flight, including requests those continuations start; false when some are still
    // under way after realSecondsMax seconds of real time.
    bool WaitIdle(double realSecondsMax);
    // Requests whose continuation has not run yet.
    int InFlight() const;

    // What the controller shares with its request threads.
    struct Core;

  private:
    void Reap(bool all);

    std::shared_ptr<Core> core_;
};

}  // namespace quistel
