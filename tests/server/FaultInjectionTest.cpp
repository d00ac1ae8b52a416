#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "ServerTestSupport.h"
#include "net/AccRecCode.h"
#include "net/AuthHelper.h"

namespace quistel::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class FaultInjectionTest : public ServerTest {
  protected:
    quistel::Init InitRequest() const {
        quistel::Init request;
        request.set_ut(kNow);
        request.set_magic(AuthHelper::InitMagic(kNow, secrets_));
        return request;
    }

    FaultInjector& Faults() { return server_->Faults(); }
};

// A well-formed request for each operation; what the fault does to it is the point.
std::vector<std::pair<std::string, std::string>> EveryOperation(const LoginSecrets& secrets) {
    quistel::Init init;
    init.set_ut(kNow);
    init.set_magic(AuthHelper::InitMagic(kNow, secrets));
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(AuthHelper::LoginToken(kNow, secrets));
    quistel::UserAuth auth;
    auth.set_uid(1);
    return {{"init", init.SerializeAsString()},
            {"visitor-reg", login.SerializeAsString()},
            {"wx-verify", login.SerializeAsString()},
            {"cid-check", quistel::IdCard().SerializeAsString()},
            {"get-arch-v", auth.SerializeAsString()},
            {"get-archive", auth.SerializeAsString()},
            {"save-archive", quistel::SaveArchive().SerializeAsString()}};
}

// Whether body decodes as the answer type of path.
bool DecodesAsAnswer(const std::string& path, const std::string& body) {
    if (path == "init") return quistel::RInit().ParseFromString(body);
    if (path == "visitor-reg") return quistel::RAuthLogin().ParseFromString(body);
    if (path == "wx-verify") return quistel::RWXAuthLogin().ParseFromString(body);
    if (path == "get-arch-v" || path == "get-archive")
        return quistel::Archive().ParseFromString(body);
    return quistel::RCode().ParseFromString(body);
}

TEST_F(FaultInjectionTest, AStatusFaultAnswersThatStatusWithAnEmptyBody) {
    Faults().SetStatus("init", 500);
    const auto failed = Post("init", InitRequest());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "");

    // Only that operation is hit.
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", quistel::UserAuth()).code(), 8);
    Faults().Clear();
    EXPECT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
}

TEST_F(FaultInjectionTest, ADroppedConnectionGivesTheClientNoResponseAtAll) {
    Faults().SetDrop("/init");
    const auto dropped = Post("init", InitRequest());
    EXPECT_FALSE(dropped);
    EXPECT_EQ(dropped.error(), httplib::Error::Read);

    // The same client goes on over a new connection; the server keeps serving.
    EXPECT_EQ(Call<quistel::RCode>("save-archive", quistel::SaveArchive()).code(), 8);
    Faults().Clear();
    EXPECT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
}

TEST_F(FaultInjectionTest, AGarbageAnswerDecodesAsNoAnswerMessage) {
    Faults().SetGarbage("*");
    for (const auto& [path, body] : EveryOperation(secrets_)) {
        SCOPED_TRACE(path);
        const auto result = Post(path, body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_FALSE(result->body.empty());
        EXPECT_FALSE(DecodesAsAnswer(path, result->body));
    }
}

TEST_F(FaultInjectionTest, ACodeFaultAnswersThatCodeAndDoesNothing) {
    const Guest guest = RegisterGuest();
    Faults().SetCode("save-archive", 1);
    EXPECT_EQ(
        Call<quistel::RCode>("save-archive", SaveRequest(guest, R"({"GameData":"x"})", 9)).code(),
        1);
    EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest)).code(),
              static_cast<int>(AccRecCode::LoadEmpty));

    Faults().SetCode("visitor-reg", static_cast<int>(AccRecCode::RegError));
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(AuthHelper::LoginToken(kNow, secrets_));
    const auto refused = Call<quistel::RAuthLogin>("visitor-reg", login);
    EXPECT_EQ(refused.code(), static_cast<int>(AccRecCode::RegError));
    EXPECT_EQ(refused.uid(), 0);

    // Every answer type carries the code, also for a body that would not even decode.
    Faults().SetCode("*", 23);
    for (const auto& [path, body] : EveryOperation(secrets_)) {
        SCOPED_TRACE(path);
        if (path == "save-archive" || path == "visitor-reg") continue;
        const auto result = Post(path, std::string(FaultInjector::kGarbageBody));
        ASSERT_TRUE(result);
        quistel::Archive asArchive;
        ASSERT_TRUE(DecodesAsAnswer(path, result->body));
        // Field 1 is the code in every answer, so any of them reads it back.
        ASSERT_TRUE(asArchive.ParseFromString(result->body));
        EXPECT_EQ(asArchive.code(), 23);
    }
}

TEST_F(FaultInjectionTest, ADelayHoldsTheAnswerBackPastAShortClientTimeout) {
    Faults().SetDelay("init", 400);
    client_->set_read_timeout(0, 100'000);
    const auto timedOut = Post("init", InitRequest());
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error(), httplib::Error::Read);

    client_->set_read_timeout(10);
    const auto start = steady_clock::now();
    EXPECT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
    EXPECT_GE(steady_clock::now() - start, milliseconds(400));

    // The delay comes first, then the other fault.
    Faults().SetStatus("init", 502);
    const auto late = Post("init", InitRequest());
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 502);
}

TEST_F(FaultInjectionTest, APathsOwnSettingWinsOverTheOneForEveryPath) {
    Faults().SetStatus("*", 503);
    Faults().SetStatus("init", 500);
    Faults().SetCode("get-arch-v", 22);
    const auto init = Post("init", InitRequest());
    ASSERT_TRUE(init);
    EXPECT_EQ(init->status, 500);
    // A path's code does not undo the status set for every path: the status comes first.
    const auto version = Post("get-arch-v", quistel::UserAuth());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 503);

    Faults().Clear();
    EXPECT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
    EXPECT_EQ(Call<quistel::Archive>("get-arch-v", quistel::UserAuth()).code(), 8);
}

TEST_F(FaultInjectionTest, StopCutsADelayedRequestShort) {
    Faults().SetDelay("*", 60'000);
    client_->set_read_timeout(60);
    auto pending = std::async(std::launch::async, [this] { return Post("init", InitRequest()); });
    std::this_thread::sleep_for(milliseconds(200));
    const auto start = steady_clock::now();
    server_->Stop();
    // Not a speed target: a Stop that waited for the delay would take a minute.
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(10));
    const auto result = pending.get();
    if (result) {
        EXPECT_EQ(result->status, 503);
    }
}

TEST_F(FaultInjectionTest, StopDoesNotWaitForAnIdleKeepAliveConnection) {
    ASSERT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
    // The client keeps its connection open for the next request; the server's keep-alive
    // wait is 5 seconds.
    const auto start = steady_clock::now();
    server_->Stop();
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace quistel::test
