#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/IPlayerBaseSystem.h"
#include "net/LoginTestSupport.h"
#include "net/SaveConflictWin.h"
#include "net/quistel.pb.h"
#include "save/SaveTestSupport.h"
#include "server/ServerStore.h"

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

    // The gold of every archive the server keeps of the account, the current one first.
    std::vector<int> History() const {
        std::string error;
        auto store = ServerStore::Open((DataDir() / "server.db").string(), StoreSettings{}, &error);
        EXPECT_TRUE(store) << error;
        std::vector<int> money;
        if (!store) return money;
        auto archives = store->Archives(uid);
        EXPECT_TRUE(archives.Ok());
        for (const auto& archive : archives.value)
            money.push_back(Json::parse(Json::parse(archive.archive).at("GameData").get<std::string>())
                                .value("Money", 0));
        return money;
    }

    // Another computer of the same account plays on from the cloud's save to `money` and
    // uploads it now.
    static void AnotherComputerUploads(int money) {
        const auto auth = *NetUtils::GetUserAuth();
        Json save = *CloudSave(auth);
        const auto now = AppEnvironment::Get().clock->UnixSeconds();
        save["SyncUT"] = save.value("UT", std::string("0"));
        save["UT"] = std::to_string(now);
        save["Money"] = money;
        std::optional<UploadResult> result;
        NetworkFun::Instance().SaveData(auth, Json{{"GameData", KeyValueFile::Dump(save)}}.dump(), now,
                                        [&result](UploadResult r) { result = r; });
        ASSERT_TRUE(HTTPController::Get().WaitIdle(10));
        ASSERT_EQ(result, UploadResult::Stored);
    }

    // Played here to 1220 and synced; then, as the cases say, played on here to 1940 without
    // the game reaching the cloud, and on another computer to 5000. The game is started again
    // and the player presses start.
    void PlayOnBothSides(bool here, bool elsewhere) {
        SetLocalTime(2025, 6, 20, 12, 0);
        Boot();
        EnterLobby();
        SetMoney(1220);
        Engine::Get().NotifyQuit();
        Settle();
        uid = NetUtils::GetUserAuth()->uid();
        if (here) {
            Relaunch();
            SetLocalTime(2025, 6, 20, 12, 30);
            Boot();
            EnterLobby();
            SetMoney(1940);
            // The game is killed after its last save on this computer.
            Engine::Get().NotifyPause(true);
        }
        Relaunch();
        SetLocalTime(2025, 6, 20, 13, 0);
        Boot();
        ASSERT_TRUE(IsOpen(WindowType::EnterGameWin)) << OpenWindows();
        if (elsewhere) AnotherComputerUploads(5000);
        SetLocalTime(2025, 6, 20, 15, 0);
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
    }

    // Until the server has answered, and one frame after.
    static void Answered() {
        ASSERT_TRUE(HTTPController::Get().WaitIdle(10)) << "the server did not answer";
        Run(kFrame);
    }

    // The next start of the game, up to the player pressing start.
    void StartAgain() {
        Relaunch();
        SetLocalTime(2025, 6, 20, 16, 0);
        Boot();
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Settle();
    }

    // From now on the server answers the n-th upload (the first is 1) with an error; 0: none.
    void FailUpload(int n) {
        auto count = std::make_shared<int>(0);
        CloudArchiveUploader::SetHook([this, n, count](const AccountIdentity& identity,
                                                       const std::string& archive,
                                                       std::int64_t version,
                                                       CloudArchiveUploader::Done done) {
            const bool fail = ++*count == n;
            if (fail) Faults().SetStatus("save-archive", 500);
            quistel::UserAuth auth;
            auth.set_ut(identity.UT);
            auth.set_uid(identity.UID);
            auth.set_pwd(identity.PWD);
            NetworkFun::Instance().SaveData(auth, archive, version,
                                            [this, fail, done](UploadResult result) {
                                                if (fail) Faults().Clear();
                                                done(result);
                                            });
        });
    }

    // The account the sessions play.
    std::int32_t uid = 0;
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

TEST_F(CloudSaveLoginTest, ThePlayerChoosesOnlyWhenBothSavesMovedOnSinceTheLastSync) {
    struct Case {
        const char* name;
        bool here, elsewhere;
        int money;
    };
    const Case cases[] = {
        {"neither", false, false, 1220},
        {"only here", true, false, 1940},
        {"only elsewhere", false, true, 5000},
        {"both", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayOnBothSides(c.here, c.elsewhere);
        const bool asked = IsOpen(WindowType::SaveConflictWin);
        EXPECT_EQ(asked, c.here && c.elsewhere) << OpenWindows();
        if (asked) continue;
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), c.money);
        Settle();
        EXPECT_EQ(History().front(), c.money);
    }
}

TEST_F(CloudSaveLoginTest, TheConflictWindowShowsBothSaves) {
    PlayOnBothSides(true, true);
    ASSERT_TRUE(IsOpen(WindowType::SaveConflictWin)) << OpenWindows();
    EXPECT_FALSE(Entered());
    const auto text = [](const char* path) { return TextOf(WindowType::SaveConflictWin, path); };
    EXPECT_EQ(text("Panel/Local/Gold/Value"), "1940");
    EXPECT_EQ(text("Panel/Cloud/Gold/Value"), "5000");
    EXPECT_EQ(text("Panel/Local/Played/Value"), "2025年6月20日 12:30");
    EXPECT_EQ(text("Panel/Cloud/Played/Value"), "2025年6月20日 13:00");
    EXPECT_EQ(text("Panel/Local/Level"), "Lv1");
    EXPECT_EQ(text("Panel/Local/FlatName"), "隔断房");
    EXPECT_EQ(text("Panel/Local/Chapters/Value"), "0 章");
    EXPECT_EQ(text("Panel/Note"), SaveConflictWin::kOtherKept);
}

TEST_F(CloudSaveLoginTest, TheSaveNotChosenStaysInTheServersHistory) {
    struct Case {
        const char* keep;
        int chosen, other;
        const char* banner;
    };
    const Case cases[] = {
        {"Panel/Local/KeepBtn", 1940, 5000, SaveConflictWin::kKeptLocal},
        {"Panel/Cloud/KeepBtn", 5000, 1940, SaveConflictWin::kTookCloud},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        TearDown();
        SetUp();
        PlayOnBothSides(true, true);
        ASSERT_TRUE(Tap(WindowType::SaveConflictWin, c.keep));
        Answered();
        EXPECT_TRUE(HasBanner(c.banner));
        Settle();
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), c.chosen);
        const auto history = History();
        ASSERT_FALSE(history.empty());
        EXPECT_EQ(history.front(), c.chosen);
        EXPECT_NE(std::find(history.begin(), history.end(), c.other), history.end());

        // Settled: the next start asks nothing and plays the chosen save.
        Engine::Get().NotifyQuit();
        Settle();
        StartAgain();
        EXPECT_FALSE(IsOpen(WindowType::SaveConflictWin));
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), c.chosen);
    }
}

TEST_F(CloudSaveLoginTest, AFailingServerOrAClosedGameLosesNeitherSave) {
    struct Case {
        const char* name;
        const char* keep;  // nullptr: the game is closed while the player is asked
        int failAt;
        bool windowStays;
        const char* banner;
        // After the next start: asked again, or the gold played and kept on the server.
        bool askedAgain;
        int money;
    };
    const Case cases[] = {
        {"closed while asked", nullptr, 0, true, nullptr, true, 0},
        {"the local save cannot go into the history", "Panel/Cloud/KeepBtn", 1, true,
         SaveConflictWin::kUnchanged, true, 0},
        {"the cloud save cannot go back up", "Panel/Cloud/KeepBtn", 2, false,
         SaveConflictWin::kNotConfirmed, false, 5000},
        {"the local save cannot go up", "Panel/Local/KeepBtn", 1, false,
         SaveConflictWin::kNotConfirmed, false, 1940},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PlayOnBothSides(true, true);
        ASSERT_TRUE(IsOpen(WindowType::SaveConflictWin)) << OpenWindows();
        const std::string localText = test::ReadBytes(DataDir() / "SaveData.json");
        const auto historyBefore = History();
        FailUpload(c.failAt);
        if (c.keep != nullptr) {
            ASSERT_TRUE(Tap(WindowType::SaveConflictWin, c.keep));
            Answered();
            EXPECT_TRUE(HasBanner(c.banner)) << ::testing::PrintToString(BannerTexts());
            Settle();
        }
        EXPECT_EQ(IsOpen(WindowType::SaveConflictWin), c.windowStays) << OpenWindows();
        if (c.windowStays) {
            // Nothing changed: not here, not on the server.
            EXPECT_EQ(test::ReadBytes(DataDir() / "SaveData.json"), localText);
            EXPECT_EQ(History(), historyBefore);
            EXPECT_TRUE(ButtonOf(WindowType::SaveConflictWin, "Panel/Cloud/KeepBtn")->interactable);
            Engine::Get().NotifyQuit();
            Settle();
        } else {
            ASSERT_TRUE(Entered()) << OpenWindows();
            EXPECT_EQ(TheGameUtils::PBS->GetMoney(), c.money);
            Engine::Get().NotifyPause(true);
        }
        // Both saves are still somewhere: in the server's history or beside the save file.
        const auto copies = test::FilesStartingWith(DataDir(), "SaveData.json.cloud-conflict-");
        ASSERT_FALSE(copies.empty());
        EXPECT_EQ(Json::parse(test::ReadBytes(copies[0])).value("Money", 0), 5000);

        StartAgain();
        EXPECT_EQ(IsOpen(WindowType::SaveConflictWin), c.askedAgain) << OpenWindows();
        if (c.askedAgain) continue;
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), c.money);
        const auto history = History();
        EXPECT_EQ(history.front(), c.money) << "the choice reached the server at the next start";
        for (int money : {1940, 5000})
            EXPECT_NE(std::find(history.begin(), history.end(), money), history.end()) << money;
    }
}

TEST_F(CloudSaveLoginTest, AServerThatSaysTryLaterOrThatTheClockIsOffIsShownAndLosesNothing) {
    struct Case {
        const char* name;
        const char* path;
        int code;
        const char* banner;
    };
    const char* const kTryLater = "请稍后再试";
    const char* const kClockOff = "本机时间与服务器相差太大，请校准系统时间后重试";
    const Case cases[] = {
        {"the login asked too often", "get-arch-v", 25, kTryLater},
        {"the login with the clock far off", "get-arch-v", 26, kClockOff},
        {"the upload sent too often", "save-archive", 25, kTryLater},
        {"the upload with the clock far off", "save-archive", 26, kClockOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetLocalTime(2025, 6, 20, 12, 0);
        Boot();
        EnterLobby();
        SetMoney(1220);
        Engine::Get().NotifyQuit();
        Settle();
        uid = NetUtils::GetUserAuth()->uid();

        Relaunch();
        SetLocalTime(2025, 6, 20, 12, 30);
        Boot();
        Faults().SetCode(c.path, c.code);
        const bool atLogin = std::string(c.path) == "get-arch-v";
        ASSERT_TRUE(Tap(WindowType::EnterGameWin, "Panel/StartBtn"));
        Answered();
        EXPECT_EQ(HasBanner(c.banner), atLogin) << ::testing::PrintToString(BannerTexts());
        Settle();
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), 1220);
        SetMoney(1940);
        Engine::Get().NotifyQuit();
        Answered();
        if (!atLogin) {
            EXPECT_TRUE(HasBanner(c.banner)) << ::testing::PrintToString(BannerTexts());
        }
        Settle();
        EXPECT_EQ(SaveOnDisk().value("Money", 0), 1940);
        EXPECT_EQ(History().front(), 1220);

        // The server takes requests again: the next start sends up what was played.
        Faults().Clear();
        StartAgain();
        ASSERT_TRUE(Entered()) << OpenWindows();
        EXPECT_EQ(TheGameUtils::PBS->GetMoney(), 1940);
        EXPECT_EQ(History().front(), 1940);
    }
}

}  // namespace
}  // namespace quistel
