/*
 * Checks how HTTPController carries a request to the server and its result back to the main
 * thread. SendHttpReq starts the request in the background; the body or the failure is then posted
 * and runs when the main thread waits in Idle or WaitIdle or steps the engine. InFlight counts a
 * request until that posted work is done, not just until the server has answered. The tests script
 * a local TestHttpServer, send through Send, and read the result from a Seen.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <optional>
#include <sstream>
#include <thread>

#include "net/HTTPController.h"
#include "net/NetScriptCommands.h"
#include "net/NetTestSupport.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

quistel::Init SomeInit() {
    quistel::Init init;
    init.set_ut(1'700'000'000);
    init.set_magic(271);
    return init;
}

// What one request ended in, as seen from the main thread.
struct Seen {
    // A finished request sets either body or failure. calls counts both continuations together, so
    // 1 also proves that the other one did not run.
    std::optional<std::string> body;
    std::optional<HttpFailure> failure;
    int calls = 0;
    std::thread::id thread;
};

// seen is held by reference until a continuation runs, so it has to outlive the request or the
// controller.
void Send(const std::string& path, Seen& seen) {
    HTTPController::Get().SendHttpReq(
        path, SomeInit(),
        [&seen](const std::string& body) {
            seen.body = body;
            ++seen.calls;
            seen.thread = std::this_thread::get_id();
        },
        [&seen](const HttpFailure& failure) {
            seen.failure = failure;
            ++seen.calls;
            seen.thread = std::this_thread::get_id();
        });
}

class HTTPControllerTest : public test::NetFixture {
  protected:
    test::TestHttpServer server;
};

TEST_F(HTTPControllerTest, PostsTheEncodedMessageAndHandsTheBodyOverOnTheMainThread) {
    server.On("init", test::TestHttpServer::Answer{200, "answer-bytes", 0});
    PointAt(server.BaseUrl());
    ScopedLogCapture log;
    Seen seen;
    Send("init", seen);
    ASSERT_TRUE(Idle());

    ASSERT_EQ(server.Received("init").size(), 1u);
    // Compared as raw bytes: the body is the serialized message itself, with no wrapper around it.
    EXPECT_EQ(server.Received("init")[0], SomeInit().SerializeAsString());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.body, "answer-bytes");
    EXPECT_FALSE(seen.failure);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(log.Contains("/init : 200"));
}

struct FailureCase {
    const char* name;
    int status;   // what the server answers; 0: no server at all
    int delayMs;  // longer than the read limit: a timeout
    // 0 when no HTTP answer arrived, as opposed to the status of an answer that did.
    int wantStatus;
    const char* wantLog;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the
// struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class HTTPControllerFailureTest : public HTTPControllerTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HTTPControllerFailureTest, OnlyTheFailureContinuationRunsAndTheLogSaysWhy) {
    const auto& c = GetParam();
    if (c.status == 0) {
        PointAt("http://127.0.0.1:" + std::to_string(test::ClosedPort()));
    } else {
        server.On("get-arch-v", test::TestHttpServer::Answer{c.status, "ignored", c.delayMs});
        PointAt(server.BaseUrl());
    }
    ScopedLogCapture log;
    Seen seen;
    Send("get-arch-v", seen);
    ASSERT_TRUE(Idle());

    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.body);
    ASSERT_TRUE(seen.failure);
    EXPECT_EQ(seen.failure->status, c.wantStatus);
    EXPECT_FALSE(seen.failure->reason.empty());
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_TRUE(log.Contains(c.wantLog)) << c.wantLog;
}

// Two kinds of failure: an answer with an error status keeps that status, while a refused
// connection or a timeout gives 0. In ReadTimeout the server does have a 200 to send, but after
// 2500 ms, past the read limit, so the failure shows 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HTTPControllerFailureTest,
    ::testing::Values(FailureCase{"Status500", 500, 0, 500, "response.StatusCode500"},
                      FailureCase{"Status404", 404, 0, 404, "/get-arch-v : 404"},
                      FailureCase{"NoServer", 0, 0, 0, "/get-arch-v:: response is null"},
                      FailureCase{"ReadTimeout", 200, 2500, 0, "/get-arch-v:: response is null"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HTTPControllerTest, ARequestWithoutAnAddressFailsWithoutTraffic) {
    // The default settings name no host, and no embedded server was set up.
    ScopedLogCapture log;
    Seen seen;
    Send("init", seen);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(seen.failure);
    EXPECT_EQ(seen.failure->status, 0);
    // The server is running but its address was not set, so a count of 0 shows that the request
    // did not leave the game.
    EXPECT_EQ(server.Served(), 0);
    EXPECT_TRUE(log.Contains("/init:: response is null"));
}

TEST_F(HTTPControllerTest, NothingRunsUntilTheMainThreadTakesItsPostedWork) {
    server.On("init", test::TestHttpServer::Answer{200, "x", 0});
    PointAt(server.BaseUrl());
    Seen seen;
    Send("init", seen);
    while (server.Served() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Served tells what the server has done, not what the client has read. The pause gives the
    // answer time to arrive and be queued, so calls staying 0 means something.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(HTTPController::Get().InFlight(), 1);

    // A frame of the engine delivers it, on this thread.
    for (int i = 0; i < 500 && seen.calls == 0; ++i) {
        Engine::Get().Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
    EXPECT_EQ(HTTPController::Get().InFlight(), 0);
}

TEST_F(HTTPControllerTest, SeveralRequestsAreInFlightTogether) {
    // Each answer waits until all three requests have reached the server: requests sent one
    // after another would never get there.
    constexpr int kRequests = 3;
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    server.On("init", [&](const std::string&) {
        // wait_for releases the mutex while it waits, which lets the other handlers in to raise
        // the count.
        std::unique_lock lock(mutex);
        ++count;
        arrived.notify_all();
        const bool all =
            arrived.wait_for(lock, std::chrono::seconds(5), [&] { return count >= kRequests; });
        return test::TestHttpServer::Answer{all ? 200 : 503, "", 0};
    });
    // Longer than the handler's 5 seconds, so requests sent in turn would fail with its 503 and
    // not with a timeout.
    Settings().Set("/server/readTimeoutSeconds", 10);
    PointAt(server.BaseUrl());
    Seen seen[kRequests];
    for (auto& s : seen) Send("init", s);
    // Still all three, however fast the server is, because delivery needs this thread.
    EXPECT_EQ(HTTPController::Get().InFlight(), kRequests);
    ASSERT_TRUE(Idle());
    for (auto& s : seen) EXPECT_TRUE(s.body) << (s.failure ? s.failure->status : -1);
}

TEST_F(HTTPControllerTest, WaitIdleAlsoWaitsForRequestsStartedByAnswers) {
    server.On("init", test::TestHttpServer::Answer{200, "first", 0});
    server.On("get-arch-v", test::TestHttpServer::Answer{200, "second", 50});
    PointAt(server.BaseUrl());
    std::string order;
    HTTPController::Get().SendHttpReq("init", SomeInit(), [&order](const std::string& body) {
        order += body;
        HTTPController::Get().SendHttpReq(
            "get-arch-v", SomeInit(), [&order](const std::string& next) { order += "," + next; });
    });
    // A wait that counted just the requests open at its start would return with "first" alone.
    ASSERT_TRUE(Idle());
    EXPECT_EQ(order, "first,second");
    EXPECT_EQ(HTTPController::Get().InFlight(), 0);
}

TEST_F(HTTPControllerTest, WaitIdleGivesUpAfterItsTimeAndCanWaitAgain) {
    server.On("init", test::TestHttpServer::Answer{200, "late", 600});
    PointAt(server.BaseUrl());
    Seen seen;
    Send("init", seen);
    // Giving up does not cancel: the request keeps running, and the next wait receives its answer.
    EXPECT_FALSE(HTTPController::Get().WaitIdle(0.05));
    EXPECT_EQ(seen.calls, 0);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(seen.body, "late");
}

TEST_F(HTTPControllerTest, AControllerGoneWhileARequestRunsNeverCallsBack) {
    server.On("init", test::TestHttpServer::Answer{200, "slow", 8000});
    server.On("get-arch-v", test::TestHttpServer::Answer{200, "fast", 0});
    Settings().Set("/server/readTimeoutSeconds", 10);
    PointAt(server.BaseUrl());
    Seen slow;
    Seen fast;
    Send("init", slow);
    Send("get-arch-v", fast);
    // Waits until the slow request has reached the server and one answer has gone out. With 8
    // seconds of delay on the slow one, that answer is the fast one, now finished but not
    // delivered.
    while (server.Received("init").empty() || server.Served() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // The slow connection is cut rather than waited out; the finished answer is dropped.
    const auto start = std::chrono::steady_clock::now();
    HTTPController::Reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Runs whatever may still be posted, so a callback that survived the reset would raise a count
    // here.
    Engine::RunPosted();
    Engine::Get().Step(1.0 / 60);
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(fast.calls, 0);
    EXPECT_EQ(HTTPController::Get().InFlight(), 0);
}

TEST_F(HTTPControllerTest, AnAnswerDroppedByAnEngineResetNoLongerCountsAsInFlight) {
    server.On("init", test::TestHttpServer::Answer{200, "x", 0});
    PointAt(server.BaseUrl());
    Seen seen;
    Send("init", seen);
    while (server.Served() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Whether the answer was queued before the reset (dropped) or after (delivered), the
    // request must not stay in flight for ever.
    Engine::Reset();
    EXPECT_TRUE(Idle(5));
    EXPECT_LE(seen.calls, 1);
}

TEST_F(HTTPControllerTest, TheWaitNetScriptCommandRunsTheAnswersBeforeTheNextLine) {
    server.On("init", test::TestHttpServer::Answer{200, "scripted", 200});
    PointAt(server.BaseUrl());
    RegisterNetScriptCommands();
    Seen seen;
    Send("init", seen);
    PlayScript script(PlayScript::Options{});
    std::ostringstream out;
    std::ostringstream err;
    // The test does not call Idle itself: the body can be there just because wait-net delivered it
    // before the script ended.
    EXPECT_EQ(script.RunText("wait-net\n", "net.script", out, err), 0) << err.str();
    EXPECT_EQ(seen.body, "scripted");
}

}  // namespace
}  // namespace quistel
