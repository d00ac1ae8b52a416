#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/IPlayerBaseSystem.h"
#include "net/LoginTestSupport.h"
#include "net/quistel.pb.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = nlohmann::json;

// The cloud save as a player meets it: the real login chain, the game's own server, and the
// game started again on the same computer between sessions.
class CloudSaveLoginTest : public test::LoginFixture {
  protected:
    // From the login screen into the lobby; a new account fills the real-name form once.
    void EnterLobby() {
        if (IsOpen(WindowType::JoinUsWin)) {
            ASSERT_TRUE(Tap(WindowType::JoinUsWin, "Panel/AcceptBtn"));
            Settle();
            ASSERT_TRUE(Tap(WindowType::ChooseWayWin, "Panel/BtnList/GuestBtn"));
            Settle();
        }
        ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
        if (IsOpen(WindowType::RealNameWin)) {
            SubmitRealName("张三", "11010519491231002X");
            Settle();
        }
        ASSERT_TRUE(Entered()) << OpenWindows();
    }

    static void SetMoney(int money) {
        TheGameUtils::PBS->AddMoney(money - TheGameUtils::PBS->GetMoney(), false);
    }

    static Json SaveOnDisk() {
        auto raw = KeyValueFile::Default().ReadRaw();
        return raw ? Json::parse(*raw) : Json();
    }

    // The save inside the account's archive on the server.
    static std::optional<Json> CloudSave(const quistel::UserAuth& auth) {
        std::optional<Json> save;
        NetworkFun::Instance().GetRemoteArchive(auth, [&save](const quistel::Archive& archive) {
            save = Json::parse(Json::parse(archive.archive()).at("GameData").get<std::string>());
        });
        EXPECT_TRUE(HTTPController::Get().WaitIdle(10));
        return save;
    }
};

TEST_F(CloudSaveLoginTest, ProgressMadeWhileTheClockWasBehindIsNotReplacedByTheOlderCloudCopy) {
    SetLocalTime(2025, 6, 20, 12, 0);
    Boot();
    EnterLobby();
    SetMoney(1220);
    Engine::Get().NotifyQuit();
    Settle();

    // The computer's clock went back a day; the player earns more and the game is killed.
    Relaunch();
    SetLocalTime(2025, 6, 19, 12, 0);
    Boot();
    EnterLobby();
    SetMoney(1940);
    Engine::Get().NotifyPause(true);
    Relaunch();

    SetLocalTime(2025, 6, 19, 13, 0);
    Boot();
    EnterLobby();
    EXPECT_EQ(TheGameUtils::PBS->GetMoney(), 1940);
    EXPECT_EQ(SaveOnDisk().value("Money", 0), 1940);
    // The local progress went up in place of the older archive.
    const auto cloud = CloudSave(*NetUtils::GetUserAuth());
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->value("Money", 0), 1940);
}

TEST_F(CloudSaveLoginTest, ClearingAnOlderSaveFromTheAccountWindowLeavesTheNewerArchive) {
    SetLocalTime(2025, 6, 20, 12, 0);
    Boot();
    EnterLobby();
    const std::string firstSync = SaveOnDisk().value("UT", std::string());
    SetMoney(1220);
    Engine::Get().NotifyQuit();
    Settle();
    const auto auth = *NetUtils::GetUserAuth();

    // Next time this computer has the save as it was at an earlier sync (a backup put back),
    // and the player clears it from the account window before starting.
    Relaunch();
    SetLocalTime(2025, 6, 20, 13, 0);
    const std::string older = KeyValueFile::Dump(
        KeyValueFile::Json{{"Version", 100}, {"UT", firstSync}, {"SyncUT", firstSync}, {"Money", 5}});
    test::WriteBytes(DataDir() / "SaveData.json", older);
    KeyValueFile::ResetDefault();
    Boot();
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/ExitBtn"));
    ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Confirm/Panel/OkBtn"));
    Settle();
    ASSERT_TRUE(IsOpen(WindowType::ChooseWayWin)) << OpenWindows();
    const auto cloud = CloudSave(auth);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->value("Money", 0), 1220);
    // The older save the cloud's replaced is still beside the cleared one.
    const auto copies = test::FilesStartingWith(DataDir(), "SaveData.json.before-cloud-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::ReadBytes(copies[0]), older);
}

}  // namespace
}  // namespace quistel
