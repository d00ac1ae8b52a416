#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "save/SaveDataCommand.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

// Saves and the exit time, with stamina on a cap of 10 and a point every 300 seconds.
class LastTimeTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        TheGameUtils::Max_Vitality = 10;
        TheGameUtils::Vitality_Recover_Rate = 300;
    }

    void TearDown() override {
        Engine::Reset();
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    std::int64_t Now() { return env_.Clock().UnixSeconds(); }
    void Save() { Game().SendCommand(SaveDataCommand(NetStatus::Offline)); }

    // Seconds of play: engine time and the wall clock move together.
    void Play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            env_.Clock().Advance(1);
            Engine::Get().Step(1.0);
        }
    }

    // The process dies: nothing more is written, the next start reads the file.
    void Crash() {
        Engine::Reset();
        Boot();
    }

    // A run that starts with 4 points and 100 s counted, its last exit just now.
    StrengthGOSc& StartRun() {
        Player().SetStrength(4);
        Player().SetStrenCountTime(100);
        Player().SetLastTime(std::to_string(Now()));
        StrengthGOSc::Instance().initOnce();
        return StrengthGOSc::Instance();
    }
};

TEST_F(LastTimeTest, ACrashAfterAReturnCreditsThePlayedTimeOnlyOnce) {
    auto& stamina = StartRun();
    // Away 1000 s: 1100 counted, three points and 200 over.
    Engine::Get().NotifyPause(true);
    env_.Clock().Advance(1000);
    Engine::Get().NotifyPause(false);
    ASSERT_EQ(stamina.CurrStrenNum, 7);
    ASSERT_EQ(stamina.StrenCountTime, 200);
    // Ten minutes of play bring two more points; a periodic save, then the crash.
    Play(600);
    ASSERT_EQ(stamina.CurrStrenNum, 9);
    ASSERT_EQ(stamina.StrenCountTime, 200);
    Save();
    EXPECT_EQ(Player().GetLastTime(), std::to_string(Now()));
    env_.Clock().Advance(30);
    Crash();

    StrengthGOSc::Instance().initOnce();
    // Only the 30 s since the save: not the 1000 s away nor the 600 s played again.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 9);
    EXPECT_EQ(StrengthGOSc::Instance().StrenCountTime, 230);
}

TEST_F(LastTimeTest, TheExitTimeStaysWhileTheRunHasNotReadItOrOwesTimeAway) {
    const std::string previousExit = std::to_string(Now() - 5000);
    Player().SetLastTime(previousExit);
    // Before stamina is set up, a save keeps the previous run's exit for the start-up readers.
    Save();
    EXPECT_EQ(Player().GetLastTime(), previousExit);

    StrengthGOSc::Instance().initOnce();
    env_.Clock().Advance(10);
    Save();
    EXPECT_EQ(Player().GetLastTime(), std::to_string(Now()));

    // Gone to the background, the return not credited yet: the saved stamina lacks the time
    // away, so the exit time stays where the pause put it.
    const std::string pausedAt = std::to_string(Now());
    StrengthGOSc::Instance().OnApplicationPause(true);
    Player().SetLastTime(pausedAt);
    env_.Clock().Advance(1000);
    Save();
    EXPECT_EQ(Player().GetLastTime(), pausedAt);
    StrengthGOSc::Instance().OnApplicationPause(false);
    Save();
    EXPECT_EQ(Player().GetLastTime(), std::to_string(Now()));
}

}  // namespace
}  // namespace quistel
