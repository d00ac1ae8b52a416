#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerTestSupport.h"
#include "net/AuthHelper.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class ConnectionQueueTest : public ServerTest {
  protected:
    std::string InitBody() const {
        quistel::Init request;
        request.set_ut(kNow);
        request.set_magic(AuthHelper::InitMagic(kNow, secrets_));
        return request.SerializeAsString();
    }
    std::string InitRequest() const {
        const std::string body = InitBody();
        return Head("POST", "/init", "Content-Length: " + std::to_string(body.size()) + "\r\n") +
               body;
    }
};

TEST_F(ConnectionQueueTest, ManyIdleKeepAliveConnectionsNeverStarveANewClient) {
    // Far fewer workers than idle connections.
    ServerOptions options = Options();
    options.limits.idleTime = std::chrono::seconds(30);
    options.limits.workers = 2;
    StartServer(options);

    // Each has been served once and keeps its connection for the next request.
    constexpr int kIdle = 100;
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server_->Port()));
        ASSERT_TRUE(idle.back()->Send(InitRequest()));
        const RawConnection::Reply reply = idle.back()->Read(milliseconds(5000));
        ASSERT_EQ(reply.Status(), 200) << "connection " << i << ": " << reply.bytes;
        EXPECT_FALSE(reply.closed) << "connection " << i;
    }

    // A generous deadline: this is about being answered at all, not about speed.
    const auto start = steady_clock::now();
    const auto result = Post("init", InitBody());
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(3));

    // The idle ones were only waiting: each is served again.
    for (int i = 0; i < kIdle; i += 9) {
        RawConnection& connection = *idle[static_cast<std::size_t>(i)];
        ASSERT_TRUE(connection.Send(InitRequest()));
        const RawConnection::Reply reply = connection.ReadUntil(
            [](const RawConnection::Reply& sofar) { return sofar.Answers() == 2; },
            milliseconds(5000));
        EXPECT_EQ(reply.Answers(), 2u) << "connection " << i << ": " << reply.bytes;
    }
}

TEST_F(ConnectionQueueTest, StopFinishesARequestStillBeingSent) {
    const std::string request = InitRequest();
    const std::size_t half = request.size() - 3;
    RawConnection slow(server_->Port());
    ASSERT_TRUE(slow.Send(request.substr(0, half)));
    std::this_thread::sleep_for(milliseconds(100));

    auto stopped = std::async(std::launch::async, [this] { server_->Stop(); });
    // The server is stopping: it takes no new connection, but the request under way is read
    // to its end and answered.
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_EQ(stopped.wait_for(milliseconds(0)), std::future_status::timeout);
    ASSERT_TRUE(slow.Send(request.substr(half)));
    const RawConnection::Reply reply = slow.Read(milliseconds(5000), false);
    EXPECT_EQ(reply.Status(), 200) << reply.bytes;
    EXPECT_NE(reply.bytes.find("Connection: close"), std::string::npos) << reply.bytes;
    EXPECT_TRUE(reply.closed);
    EXPECT_EQ(stopped.wait_for(milliseconds(5000)), std::future_status::ready);
}

}  // namespace
}  // namespace quistel::test
