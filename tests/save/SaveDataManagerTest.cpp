/*
 * Drives SaveDataManager with engine steps instead of real time and checks when it saves and when
 * it uploads. Saves are counted from log lines and uploads by a hook, so the two can be compared
 * for each event. Pause, quit, a restart and a change of scene are covered too. Engine steps move
 * the timers, while the wall clock that gives the exit time is set separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "save/AccountIdentity.h"
#include "save/CloudArchiveUploader.h"
#include "save/KeyValueFile.h"
#include "progress/StrengthGOSc.h"
#include "save/SaveDataManager.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

// The save manager on virtual time, with an account and an upload hook that only counts.
class SaveDataManagerTest : public test::GameFixture {
protected:
    // The account and the comparison mark share the id 42, so online status is what decides
    // whether an upload goes out.
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        AccountIdentitySource::SetProvider([] { return AccountIdentity{1700000000, 42, "digest"}; });
        CloudArchiveUploader::Verified(42, 0);
        CloudArchiveUploader::SetHook(
            [this](const AccountIdentity&, const std::string&, std::int64_t, CloudArchiveUploader::Done done) {
                ++uploads_;
                done(UploadResult::Stored);
            });
    }
    void TearDown() override {
        CloudArchiveUploader::SetHook(nullptr);
        CloudArchiveUploader::Reset();
        AccountIdentitySource::SetProvider(nullptr);
        Engine::Reset();
        GameFixture::TearDown();
    }
    // The status is set before the first step. That step has zero length, so the engine makes a
    // pass without using up any of the first minute.
    SaveDataManager& StartManager(NetStatus state) {
        auto& manager = SaveDataManager::Instance();
        manager.SetOnlineStatus(static_cast<int>(state));
        Engine::Get().Step(0.0);
        return manager;
    }
    // Advances in half-second steps, so 59.5 seconds are 119 steps. The small margin keeps a
    // rounding error in the sum from adding one more.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) Engine::Get().Step(0.5);
    }
    // Counts texts that begin with the prefix: rfind with position 0 can match only at the start.
    int Saves() {
        int n = 0;
        for (auto& t : log_.Texts()) n += t.rfind("保存存档到本地: ", 0) == 0 ? 1 : 0;
        return n;
    }

    ScopedLogCapture log_;
    int uploads_ = 0;
};

TEST_F(SaveDataManagerTest, WritesEveryMinuteAndUploadsEveryQuarterHourOnlyWhenOnline) {
    struct Case {
        NetStatus state;
        int uploadsAfter900;
    };
    for (auto c : {Case{NetStatus::Online, 1}, Case{NetStatus::Offline, 0}}) {
        // Each state needs a new engine, an empty log and a zero count, or the second round would
        // include the saves of the first.
        Engine::Reset();
        log_.Sink().Clear();
        uploads_ = 0;
        StartManager(c.state);
        // Stops half a step short of the minute, then crosses it, which pins the first save to 60
        // seconds.
        Run(59.5);
        EXPECT_EQ(Saves(), 0);
        Run(1);
        EXPECT_EQ(Saves(), 1);
        EXPECT_TRUE(KeyValueFile::Default().Exists());
        Run(900 - 60.5);
        // Fifteen one-minute saves and the quarter-hour one.
        EXPECT_EQ(Saves(), 16);
        // Sixteen saves give one upload at most: the one-minute saves stay local even when online.
        EXPECT_EQ(uploads_, c.uploadsAfter900);
    }
}

TEST_F(SaveDataManagerTest, PauseWritesTheExitTimeWithoutUploadingAndQuitUploads) {
    StartManager(NetStatus::Online);
    // A time unlike any other in the test makes the stored exit time easy to recognise.
    env_.Clock().SetUnixSeconds(1800000000);
    Engine::Get().NotifyPause(true);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(uploads_, 0);
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetLastTime(), "1800000000");
    Engine::Get().NotifyPause(false);
    EXPECT_TRUE(log_.Contains("离线时间：1800000000"));
    EXPECT_EQ(uploads_, 0);
    Engine::Get().NotifyQuit();
    EXPECT_EQ(uploads_, 1);
    // After a restart the time has to come from the saved file, which shows that it was written
    // and not just held in memory.
    Restart();
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetLastTime(), "1800000000");
}

TEST_F(SaveDataManagerTest, PauseAndQuitWriteTheLiveStamina) {
    StartManager(NetStatus::Offline);
    auto& stamina = StrengthGOSc::Instance();
    // The values are set on the live object alone, so they can survive the restart only if the
    // pause copies them into the save.
    stamina.CurrStrenNum = 6;
    stamina.StrenCountTime = 120;
    Engine::Get().NotifyPause(true);
    Restart();
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetStrength(), 6);
    EXPECT_EQ(Game().GetModel<IPlayerBaseModel>()->StrenCountTime(), 120);
}

TEST_F(SaveDataManagerTest, TheManagerLivesOnTheSingletonHolderAcrossScenes) {
    auto& manager = StartManager(NetStatus::Offline);
    EXPECT_EQ(manager.GetNode().Name(), "MonoSingletonObject");
    // Replacing the scene root must not destroy the manager or stop its timer: the address stays
    // the same and the next minute still brings one save.
    Engine::Get().SetSceneRoot(Engine::MakeScreenNode("Other"));
    Run(60);
    EXPECT_EQ(&SaveDataManager::Instance(), &manager);
    EXPECT_EQ(Saves(), 1);
}

}  // namespace
}  // namespace quistel
