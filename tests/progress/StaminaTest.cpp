/*
 * Checks how stamina grows with time, is spent and is capped. Some tests set the service's fields
 * and call its arithmetic directly; others save a state through the player system, set the service
 * up with initOnce() and then let engine seconds or a pause and return drive it. Results are read
 * from the service, the player system and the model, which have to agree after a change. A
 * listener counts the UpdateStrenView events, so the tests can also tell how often a view is asked
 * to refresh.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/EventManager.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

// Stamina on a cap of 10 and a point every 300 seconds, on the manual clock and engine time.
class StaminaTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        // Both settings have to be in place before the first initOnce(), which takes them over as
        // MaxStrenNum and AddStrenTime.
        TheGameUtils::Max_Vitality = 10;
        TheGameUtils::Vitality_Recover_Rate = 300;
        EventManager::AddListener(Constant::EventName::UpdateStrenView,
                                  [this](const EventMsgPtr&) { ++views_; });
    }

    void TearDown() override {
        // The listener captured this fixture, so it has to be off the list before the fixture is
        // destroyed.
        EventManager::RemoveAllListener();
        Engine::Reset();
        // The cap and the rate are static and would otherwise carry over into later tests.
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    static StrengthGOSc& Stamina() { return StrengthGOSc::Instance(); }
    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IPlayerBaseModel& Model() { return *Game().GetModel<IPlayerBaseModel>(); }

    // A save with this stamina and counter whose last exit was `away` seconds ago.
    void SaveState(int strength, int counted, std::int64_t away) {
        Player().SetStrength(strength);
        Player().SetStrenCountTime(counted);
        Player().SetLastTime(std::to_string(env_.Clock().UnixSeconds() - away));
    }

    // One step is one whole second and so one tick. This moves engine time only; a test that needs
    // the manual clock to move advances it itself.
    static void Seconds(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(1.0);
    }

    // Counts UpdateStrenView events. Tests set it back to 0 after their preparation, since set-up
    // sends an event too.
    int views_ = 0;
};

TEST_F(StaminaTest, ElapsedTimeIsCreditedUpToTheCap) {
    struct Case {
        const char* name;
        int strength;
        int counted;
        std::int64_t gap;
        int wantStrength;
        int wantCounted;
    };
    // The gap is added to the seconds already counted, then split into points and a remainder.
    // Away 1000 s: 100 + 1000 = 1100 = 3 * 300 + 200, so 4 becomes 7 with 200 left over. Away
    // 10000 s would give 33 points; the cap stops it at 10, and the remainder is dropped, so the
    // counter is 0.
    const Case cases[] = {
        {"away 1000 s", 4, 100, 1000, 7, 200},
        {"away 10000 s", 4, 100, 10000, 10, 0},
        {"just short of the cap", 8, 0, 599, 9, 299},
        {"exactly to the cap", 8, 0, 600, 10, 0},
        {"already at the cap", 10, 0, 5000, 10, 0},
        {"no time", 4, 100, 0, 4, 100},
        // A clock set back: nothing credited, nothing taken away.
        {"negative gap", 4, 100, -5000, 4, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = Stamina();
        // The service outlives a single case, so all the fields that the arithmetic uses are set
        // again each time.
        s.MaxStrenNum = 10;
        s.AddStrenTime = 300;
        s.CurrStrenNum = c.strength;
        s.StrenCountTime = c.counted;
        s.initTimeByGap(c.gap);
        EXPECT_EQ(s.CurrStrenNum, c.wantStrength);
        EXPECT_EQ(s.StrenCountTime, c.wantCounted);
    }
}

TEST_F(StaminaTest, AZeroPeriodOnlyCountsSeconds) {
    auto& s = Stamina();
    s.MaxStrenNum = 10;
    // A period of 0 must not be used as a divisor. The seconds still add up, 5 + 100 = 105, but no
    // point comes from them.
    s.AddStrenTime = 0;
    s.CurrStrenNum = 4;
    s.StrenCountTime = 5;
    s.initTimeByGap(100);
    EXPECT_EQ(s.CurrStrenNum, 4);
    EXPECT_EQ(s.StrenCountTime, 105);
}

TEST_F(StaminaTest, ChangeStrenNumSpendsAddsAndClampsAtTheCap) {
    struct Case {
        const char* name;
        int strength;
        int num;
        bool ok;
        int wantStrength;
        int wantCounted;
    };
    // A change that stays below the cap keeps the seconds counted so far. Reaching the cap clears
    // them: 8 + 6 is cut to 10 and 120 becomes 0. A spend larger than the stamina is refused as a
    // whole, with nothing taken and no event sent.
    const Case cases[] = {
        {"spend at 0", 0, -1, false, 0, 120},
        {"spend at 5", 5, -1, true, 4, 120},
        {"video at 8", 8, 6, true, 10, 0},
        {"spend from the cap", 10, -1, true, 9, 120},
        {"spend more than there is", 2, -3, false, 2, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = Stamina();
        // Marked as set up by hand. Otherwise changeStrenNum() would run the set-up first and
        // replace the fields prepared below.
        s.haveInited = true;
        s.MaxStrenNum = 10;
        s.AddStrenTime = 300;
        s.CurrStrenNum = c.strength;
        s.StrenCountTime = 120;
        Player().SetStrength(c.strength);
        views_ = 0;
        EXPECT_EQ(s.changeStrenNum(c.num), c.ok);
        EXPECT_EQ(s.CurrStrenNum, c.wantStrength);
        EXPECT_EQ(s.StrenCountTime, c.wantCounted);
        EXPECT_EQ(Player().GetStrength(), c.wantStrength);
        EXPECT_EQ(views_, c.ok ? 1 : 0);
        // Only an accepted change is expected to write the counter to the model. The case itself
        // puts nothing there, so after a refusal there is no value to compare.
        if (c.ok) {
            EXPECT_EQ(Model().StrenCountTime(), c.wantCounted);
        }
    }
}

TEST_F(StaminaTest, SetUpCreditsTheTimeSinceTheLastExitOnce) {
    SaveState(4, 100, 1000);
    Stamina().initOnce();
    EXPECT_TRUE(Stamina().haveInited);
    EXPECT_EQ(Stamina().MaxStrenNum, 10);
    EXPECT_EQ(Stamina().AddStrenTime, 300);
    EXPECT_EQ(Stamina().CurrStrenNum, 7);
    EXPECT_EQ(Stamina().StrenCountTime, 200);
    EXPECT_EQ(Player().GetStrength(), 7);
    EXPECT_EQ(Model().StrenCountTime(), 200);
    EXPECT_EQ(views_, 1);
    // A second call must not credit the gap again. If it did, 200 + 1000 would give four more
    // points and the stamina would stand at the cap.
    Stamina().initOnce();
    EXPECT_EQ(Stamina().CurrStrenNum, 7);
    EXPECT_EQ(views_, 1);
}

TEST_F(StaminaTest, SetUpAfterTheClockWasSetBackCreditsNothing) {
    // A negative time away puts the last exit 5000 s ahead of the clock, so the gap comes out
    // below zero.
    SaveState(4, 100, -5000);
    Stamina().initOnce();
    EXPECT_EQ(Stamina().CurrStrenNum, 4);
    EXPECT_EQ(Stamina().StrenCountTime, 100);
}

TEST_F(StaminaTest, TheFirstRunStartsFull) {
    Player().SetStrength(3);
    // An empty last exit time means there was no earlier run. The saved 3 is then ignored and the
    // stamina starts at the cap.
    Player().SetLastTime("");
    Stamina().initOnce();
    EXPECT_EQ(Stamina().CurrStrenNum, 10);
    EXPECT_EQ(Stamina().StrenCountTime, 0);
}

TEST_F(StaminaTest, AChangeBeforeSetUpWorksOnTheSavedStamina) {
    // Not set up, the cap would be 0 and the saved stamina clamped away.
    SaveState(4, 100, 0);
    EXPECT_TRUE(Stamina().changeStrenNum(-1));
    EXPECT_TRUE(Stamina().haveInited);
    EXPECT_EQ(Stamina().CurrStrenNum, 3);
    EXPECT_EQ(Player().GetStrength(), 3);
    EXPECT_EQ(Model().StrenCountTime(), 100);
}

TEST_F(StaminaTest, TheSecondClockAddsAPointEvery300SecondsAndStopsAtTheCap) {
    SaveState(8, 0, 0);
    Stamina().initOnce();
    views_ = 0;
    Seconds(299);
    EXPECT_EQ(Stamina().CurrStrenNum, 8);
    EXPECT_EQ(Stamina().StrenCountTime, 299);
    EXPECT_EQ(views_, 299);
    // The 300th tick turns the full period into a point and takes the counter back to 0, so a
    // counter of 300 is not seen from outside.
    Seconds(1);
    EXPECT_EQ(Stamina().CurrStrenNum, 9);
    EXPECT_EQ(Stamina().StrenCountTime, 0);
    EXPECT_EQ(Player().GetStrength(), 9);
    Seconds(300);
    EXPECT_EQ(Stamina().CurrStrenNum, 10);
    EXPECT_EQ(Stamina().StrenCountTime, 0);
    // At the cap the counter holds at 0 but the view is still told every second.
    views_ = 0;
    Seconds(50);
    EXPECT_EQ(Stamina().CurrStrenNum, 10);
    EXPECT_EQ(Stamina().StrenCountTime, 0);
    EXPECT_EQ(Model().StrenCountTime(), 0);
    EXPECT_EQ(views_, 50);
    // Spending from the cap starts the counter from 0.
    EXPECT_TRUE(Stamina().changeStrenNum(-1));
    Seconds(10);
    EXPECT_EQ(Stamina().CurrStrenNum, 9);
    EXPECT_EQ(Stamina().StrenCountTime, 10);
}

TEST_F(StaminaTest, BackgroundAndReturnCreditTheGapOnce) {
    struct Case {
        const char* name;
        bool pause;
        double away;
        int resumes;
        int wantStrength;
        int wantCounted;
        int wantViews;
    };
    const Case cases[] = {
        {"away 1000 s", true, 1000, 1, 7, 200, 1},
        {"away 10000 s", true, 10000, 1, 10, 0, 1},
        // A return with no move to the background before it credits nothing.
        {"return without a pause", false, 1000, 1, 4, 100, 0},
        // A clock set back while away: nothing taken away, nothing credited.
        {"clock set back while away", true, -5000, 1, 4, 100, 1},
        // A second return does not credit the same gap again.
        {"two returns", true, 1000, 2, 7, 200, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveState(4, 100, 0);
        auto& s = Stamina();
        // Clearing these two fields makes initOnce() load the saved state again and removes a
        // pause time left by the case before. Without that, later cases would go on from the
        // previous result.
        s.haveInited = false;
        s.lastPauseTime = 0;
        s.initOnce();
        ASSERT_EQ(s.CurrStrenNum, 4);
        if (c.pause) Engine::Get().NotifyPause(true);
        // Only the manual clock moves and no frames run, so the whole credit has to come from
        // comparing the times of pause and return.
        env_.Clock().Advance(c.away);
        views_ = 0;
        // The first return uses up the stored pause time and sets it to 0, which is how a further
        // return knows there is nothing to credit. A return after the clock was set back still
        // sends its event, though the stamina does not change.
        for (int i = 0; i < c.resumes; ++i) Engine::Get().NotifyPause(false);
        EXPECT_EQ(s.CurrStrenNum, c.wantStrength);
        EXPECT_EQ(s.StrenCountTime, c.wantCounted);
        EXPECT_EQ(Player().GetStrength(), c.wantStrength);
        EXPECT_EQ(views_, c.wantViews);
        EXPECT_EQ(s.lastPauseTime, 0);
    }
}

// An unfocused or minimised window is a pause, but its frames go on: the refill clock must
// not count the time that the return credits.
TEST_F(StaminaTest, FramesThatGoOnDuringAPauseAreNotCreditedTwice) {
    SaveState(4, 100, 0);
    auto& s = Stamina();
    s.initOnce();
    Engine::Get().NotifyPause(true);
    // Both clocks move 400 s together. Credited once, 100 + 400 = 500 gives one point and 200 s
    // left over. Counted by the frames as well, it would be 900 s, which is three points and
    // nothing left.
    for (int i = 0; i < 400; ++i) {
        env_.Clock().Advance(1);
        Engine::Get().Step(1.0);
    }
    Engine::Get().NotifyPause(false);
    EXPECT_EQ(s.CurrStrenNum, 5);
    EXPECT_EQ(s.StrenCountTime, 200);
    EXPECT_EQ(Player().GetStrength(), 5);
}

}  // namespace
}  // namespace quistel
