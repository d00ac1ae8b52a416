/*
 * Exercises the message channel without a live connection: the tests call its notices OnOpen,
 * OnBinaryReceived, OnClosed and OnError themselves. ClientReqFun, or a NetworkFun call such as
 * GuestLogin or LoadData, leaves a receiver behind; the next OnBinaryReceived decodes the bytes,
 * logs the code and decides whether the receiver runs and what it gets. The channel and NetworkFun
 * are singletons, so receivers, counters and the account are shared state, and a request has to be
 * made before its answer is fed in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/AuthHelper.h"
#include "net/NetTestSupport.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkFun.h"
#include "net/NetworkSglt.h"
#include "net/msg.pb.h"
#include "net/quistel.pb.h"
#include "platform/CredentialStore.h"
#include "platform/Log.h"

namespace quistel {
namespace {

// The envelope of an answer. The inner message travels as serialized bytes in ex, which stays
// empty when only the code matters.
std::string Answer(int key, int code, const std::string& ex = {}) {
    conn::ServerResponse response;
    response.set_key(key);
    response.set_code(code);
    response.set_ex(ex);
    return response.SerializeAsString();
}

class NetworkSgltTest : public test::NetFixture {};

TEST_F(NetworkSgltTest, ResetNetworkRunsItsCallbackAtOnceAndOnlyOnce) {
    auto& channel = NetworkSglt::Instance();
    int runs = 0;
    // The callback has run by the time the call returns, without waiting for a connection.
    channel.ResetNetwork([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    // Neither place that could run a callback later still holds it, which the two notices below
    // confirm.
    EXPECT_TRUE(channel.onCloseCall.empty());
    EXPECT_FALSE(channel.OnConnect);
    // Later channel notices do not run it again.
    channel.OnClosed("bye");
    channel.OnOpen();
    EXPECT_EQ(runs, 1);
}

TEST_F(NetworkSgltTest, RequestsAreFramedAndLoggedButNeverShown) {
    auto& channel = NetworkSglt::Instance();
    EXPECT_EQ(channel.magicIndex(), 1);
    quistel::AuthLogin login;
    login.set_ut(1'700'000'000);
    login.set_token("token-not-for-the-log");
    ScopedLogCapture log;
    // A request may come without a receiver. The counter is raised first and then written into the
    // frame, so from 1 the first request carries 2.
    const std::string bytes = channel.ClientReqFun(MsgType::EVisitorLogin, &login, nullptr);
    EXPECT_EQ(channel.magicIndex(), 2);
    auto request = NetUtilsEx::Deserialize<conn::ClientRequest>(bytes);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->magic(), 2);
    EXPECT_EQ(request->ex(), login.SerializeAsString());
    EXPECT_TRUE(log.Contains("EVisitorLogin"));
    bool sendLine = false;
    for (const auto& line : log.Texts()) {
        // Finding "send:" at position 0 with rfind is a test for the start of the line.
        sendLine = sendLine || line.rfind("send:", 0) == 0;
        EXPECT_EQ(line.find("token-not-for-the-log"), std::string::npos) << line;
    }
    EXPECT_TRUE(sendLine);
}

struct AnswerCase {
    int code;
    const char* text;
    int receives;     // how often OnReceive runs
    bool withAnswer;  // whether it gets the answer or nullptr
};

TEST_F(NetworkSgltTest, AnswersReachTheReceiverByTheirCode) {
    // There are three outcomes: code 1 hands over the answer, 0 and 23 run the receiver with
    // nullptr, and 9 and 22 are only logged.
    const AnswerCase cases[] = {
        {1, "服务端回调-成功:1", 1, true},
        {0, "服务端回调-实名认证失败:0", 1, false},
        {23, "服务端回调-读取存档 无存档:23", 1, false},
        {9, "服务端回调-密码错误:9", 0, false},
        {22, "服务端回调-读取存档 读取出错:22", 0, false},
    };
    for (const auto& c : cases) {
        auto& channel = NetworkSglt::Instance();
        int receives = 0;
        bool withAnswer = false;
        // The receiver is set again for each row, so a row does not depend on whether the previous
        // answer used it up.
        channel.ClientReqFun(MsgType::EGetArchive, nullptr, [&](const conn::ServerResponse* r) {
            ++receives;
            withAnswer = r != nullptr;
        });
        ScopedLogCapture log;
        channel.OnBinaryReceived(Answer(7, c.code));
        EXPECT_EQ(receives, c.receives) << c.code;
        EXPECT_EQ(withAnswer, c.withAnswer) << c.code;
        EXPECT_TRUE(log.Contains(c.text)) << c.text;
    }

    int receives = 0;
    NetworkSglt::Instance().OnReceive = [&receives](const conn::ServerResponse*) { ++receives; };
    ScopedLogCapture log;
    // Bytes that do not decode are logged and dropped before the receiver is reached.
    NetworkSglt::Instance().OnBinaryReceived("\xff\xff\xff");
    EXPECT_EQ(receives, 0);
    EXPECT_TRUE(log.Contains("无法解码"));
}

TEST_F(NetworkSgltTest, AGuestLoginAnswerIsTakenOnlyForTheGuestOperation) {
    quistel::RAuthLogin ral;
    ral.set_code(1);
    ral.set_ut(1'690'000'000);
    ral.set_uid(5150);
    ral.set_pwd("p_w");

    int done = 0;
    NetworkFun::Instance().GuestLogin([&done] { ++done; });
    // Code and content are good here, only the key differs. The answer must neither log anyone in
    // nor use up the waiting callback, since the one with key -21 still needs it.
    NetworkSglt::Instance().OnBinaryReceived(Answer(-22, 1, ral.SerializeAsString()));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(NetworkFun::Instance().CurrRAL);

    NetworkSglt::Instance().OnBinaryReceived(Answer(-21, 1, ral.SerializeAsString()));
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(NetworkFun::Instance().CurrRAL);
    EXPECT_EQ(NetworkFun::Instance().CurrRAL->uid(), 5150);
    EXPECT_EQ(CredentialStore::Get().GetString("GUEST_SAVE"), "1690000000_5150_p_w");
}

TEST_F(NetworkSgltTest, LoadDataGivesTheArchiveOrNothing) {
    quistel::Archive archive;
    archive.set_code(1);
    archive.set_version(1'700'000'900);
    archive.set_archive(R"({"GameData":"{}"})");
    // The outer optional tells whether the callback ran, the inner one whether there was an
    // archive.
    std::optional<std::optional<std::string>> got;
    NetworkFun::Instance().LoadData([&got](const std::optional<std::string>& text) { got = text; });
    NetworkSglt::Instance().OnBinaryReceived(Answer(7, 1, archive.SerializeAsString()));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, R"({"GameData":"{}"})");
    // Loading takes over the version of the archive, 1'700'000'900, as the current one.
    EXPECT_EQ(NetworkFun::Instance().currSaveVer, 1'700'000'900);

    got.reset();
    NetworkFun::Instance().LoadData([&got](const std::optional<std::string>& text) { got = text; });
    // Code 23 reaches the receiver as nullptr, and LoadData turns that into a call with an empty
    // text, so the caller still hears back.
    NetworkSglt::Instance().OnBinaryReceived(Answer(7, 23));
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
}

TEST_F(NetworkSgltTest, ChannelNoticesKeepTheOpenFlagAndRunTheirSteps) {
    auto& channel = NetworkSglt::Instance();
    int connects = 0;
    channel.Connect([&connects] { ++connects; });
    channel.OnOpen();
    // A second open notice must not run the connect step again.
    channel.OnOpen();
    EXPECT_TRUE(channel.websocketConnected);
    EXPECT_EQ(connects, 1);

    int closes = 0;
    channel.onCloseCall.push_back([&closes] { ++closes; });
    ScopedLogCapture log;
    channel.OnClosed("server going away");
    EXPECT_FALSE(channel.websocketConnected);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(log.Contains("websocket is on close"));
    EXPECT_TRUE(log.Contains("server going away"));

    channel.OnError(502, "bad gateway");
    EXPECT_TRUE(log.Contains("network connection is failed!"));
    EXPECT_TRUE(log.Contains("Status Code from Server: 502 and Message: bad gateway"));
    // Unlike the connect step, a close step stays registered after it has run, and an error does
    // not remove it either.
    EXPECT_EQ(channel.onCloseCall.size(), 1u);
}

}  // namespace
}  // namespace quistel
