/*
 * Sends the game's own requests to a GameServer started in the test's data directory, so both ends
 * of the protocol are checked against each other. RegisterGuest has to run first, because the
 * later requests are signed with the account it stores. RemoteVersion asks for the archive's
 * version, and Compare runs the login's comparison of the local save with the cloud. Answers reach
 * their callbacks while Idle runs, so results are read after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "arch/GameContainer.h"
#include "net/AuthHelper.h"
#include "net/LoadingCloudDataCommand.h"
#include "net/NetTestSupport.h"
#include "net/NetUtils.h"
#include "net/NetUtilsEx.h"
#include "net/NetworkFun.h"
#include "net/quistel.pb.h"
#include "platform/CredentialStore.h"
#include "save/KeyValueFile.h"
#include "save/SaveTestSupport.h"
#include "server/GameServer.h"

namespace quistel {
namespace {

using Json = KeyValueFile::Json;

// The game's requests against the real local server, as the game runs it beside itself.
class GameServerEndToEndTest : public test::NetFixture {
  protected:
    void SetUp() override {
        NetFixture::SetUp();
        // The server gets the game's current secrets, since the tokens and digests sent below must
        // match the ones it computes. Its address is passed on after a successful start; a failed
        // one leaves SetUp at the ASSERT.
        ServerOptions options;
        options.dbPath = (DataDir() / "local-server.db").string();
        options.secrets = LoginSecrets::Current();
        server = std::make_unique<GameServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        PointAt(server->BaseUrl());
    }
    void TearDown() override {
        // Requests still running are cut off before the server they talk to stops, and the base
        // fixture is taken down last.
        HTTPController::Reset();
        server->Stop();
        NetFixture::TearDown();
    }

    // Registers a guest the way the login screen does and makes it the current account.
    void RegisterGuest() {
        const std::int64_t ut = NetworkFun::Instance().getUT();
        // The token is made from the same time the request carries, so the server can compute it
        // again and compare.
        quistel::AuthLogin request;
        request.set_ut(ut);
        request.set_token(AuthHelper::LoginToken(ut));
        std::optional<quistel::RAuthLogin> answer;
        HTTPController::Get().SendHttpReq(
            "visitor-reg", request, [&answer](const std::string& body) {
                answer = NetUtilsEx::Deserialize<quistel::RAuthLogin>(body);
            });
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->code(), 1);
        quistel::RAuthLogin plain = *answer;
        // The password arrives encrypted under the answer's own time, not the request's. A copy
        // with the plain password becomes the account, since later digests are made from it.
        plain.set_pwd(AuthHelper::DecryptB64Pwd(answer->pwd(), answer->ut()));
        ASSERT_FALSE(plain.pwd().empty());
        NetworkFun::Instance().setRAuthLogin(plain);
        EnterGameWin::CurLoginAcType = LoginAcType::Guest;
    }

    std::optional<std::int64_t> RemoteVersion() {
        // Stays nullopt when no version arrives, which keeps a failed query apart from 0, the
        // answer for an account without an archive.
        std::optional<std::int64_t> version;
        NetworkFun::Instance().GetRemoteArchiveVersion(
            *NetUtils::GetUserAuth(), [&version](std::int64_t v) { version = v; },
            [](const std::string& why) { ADD_FAILURE() << why; });
        EXPECT_TRUE(Idle());
        return version;
    }

    int Compare() {
        int waits = 0;
        GameContainer game;
        // Returns how often the continuation ran; 1 means that the login went on once, whatever
        // the comparison found.
        game.SendCommand(LoadingCloudDataCommand([&waits] { ++waits; }));
        EXPECT_TRUE(Idle());
        return waits;
    }

    std::unique_ptr<GameServer> server;
};

TEST_F(GameServerEndToEndTest, AGuestUploadsItsSaveAndGetsItBackAfterTheLocalFileIsGone) {
    RegisterGuest();
    // The stored account reads back as the same identity.
    auto stored = CredentialStore::Get().GetString("GUEST_SAVE");
    ASSERT_TRUE(stored);
    auto again = NetworkFun::StrToR(*stored);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->uid(), NetworkFun::Instance().CurrRAL->uid());

    EXPECT_EQ(RemoteVersion(), 0) << "a new account has no archive";

    // The save's UT and the version given to SaveData below are the same number, written once as
    // text and once as an integer.
    const std::string save =
        KeyValueFile::Dump(Json{{"Version", 100}, {"UT", "1700000500"}, {"Money", 321}});
    const std::string archive = Json{{"GameData", save}}.dump();
    std::optional<UploadResult> uploaded;
    NetworkFun::Instance().SaveData(*NetUtils::GetUserAuth(), archive, 1'700'000'500,
                                    [&uploaded](UploadResult r) { uploaded = r; });
    ASSERT_TRUE(Idle());
    EXPECT_EQ(uploaded, UploadResult::Stored)
        << "the server accepted the identity's digest and the archive check";
    EXPECT_EQ(RemoteVersion(), 1'700'000'500);

    // A fresh install of the same account: no local file, the archive comes down.
    ASSERT_FALSE(KeyValueFile::Default().Exists());
    EXPECT_EQ(Compare(), 1);
    Json restored = Json::parse(save);
    // The restored file is the uploaded save plus one key: SyncUT, the cloud version it now agrees
    // with.
    restored["SyncUT"] = "1700000500";
    EXPECT_EQ(Json::parse(test::ReadBytes(DataDir() / "SaveData.json")), restored);
    EXPECT_TRUE(CloudArchiveUploader::MayUpload(NetworkFun::Instance().CurrRAL->uid()));
}

TEST_F(GameServerEndToEndTest, AWrongPasswordIsRefusedByTheServer) {
    RegisterGuest();
    auto auth = *NetUtils::GetUserAuth();
    // Time and uid stay as they were, so the password is the one thing wrong with the digest.
    auth.set_pwd(AuthHelper::PasswordDigest("not-the-password", auth.ut(), auth.uid()));
    std::optional<std::string> failure;
    NetworkFun::Instance().GetRemoteArchiveVersion(
        auth, [](int) { ADD_FAILURE() << "answered"; },
        [&failure](const std::string& why) { failure = why; });
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("密码错误"), std::string::npos) << *failure;
}

TEST_F(GameServerEndToEndTest, AServerThatDropsTheVersionRequestLeavesTheLocalSaveAndStopsUploads) {
    RegisterGuest();
    test::WriteBytes(DataDir() / "SaveData.json",
                     KeyValueFile::Dump(Json{{"UT", "1000"}, {"Money", 5}}));
    // The file was written without KeyValueFile, so the default object is reset and cannot answer
    // from an earlier state.
    KeyValueFile::ResetDefault();
    server->Faults().SetDrop("get-arch-v");
    EXPECT_EQ(Compare(), 1);
    EXPECT_EQ(Json::parse(test::ReadBytes(DataDir() / "SaveData.json"))["Money"], 5);
    // Uploads go off because the cloud could not be seen: it may hold a newer save than this one.
    EXPECT_FALSE(CloudArchiveUploader::MayUpload(NetworkFun::Instance().CurrRAL->uid()));
}

}  // namespace
}  // namespace quistel
