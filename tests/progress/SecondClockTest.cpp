/*
 * Drives the once-a-second clock through engine frames and checks what hangs on it: a minor's play
 * time and the limit box, the daily reset, callbacks added by id and one-shot waits. The tests on
 * saved state first fill the player model and the last exit time, then call AllSgltSc::Instance()
 * to bring up the clock, and only then step frames. Engine::Reset() comes between cases, so that a
 * new case starts with a fresh clock and a fresh second. The last tests cover the calls meant for
 * Android and the conversion of Unix seconds to local dates.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "progress/AllSgltSc.h"
#include "progress/TheGameUtils.h"
#include "progress/TimeHelper.h"
#include "support/GameFixture.h"
#include "ui/TipsWindow.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;
const char* const kLimitText =
    "根据国家规定，当前游戏时间超过规定时间，您今天无法登入游戏。点击“确定”即可退出游戏";

// The second clock on the small container, the shipped message box and virtual time.
class SecondClockTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
    }

    void TearDown() override {
        Engine::Reset();
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IPlayerBaseModel& Model() { return *Game().GetModel<IPlayerBaseModel>(); }

    // Adding 0.5 rounds to the nearest frame count, so a quotient that lands just under a whole
    // number does not lose a frame. Run(0.55) is 33 frames, for example.
    static void Run(double seconds) {
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    // The last exit a minute ago (same day) or two days ago (a day change).
    void LastExit(bool dayChanged) {
        const std::int64_t now = env_.Clock().UnixSeconds();
        // Going back 2 * 86400 s reaches another calendar date at any time of day. Going back 60 s
        // stays on the same date unless the manual clock stands in the first minute of a day.
        Player().SetLastTime(std::to_string(dayChanged ? now - 2 * 86400 : now - 60));
    }

    static TipsWindow* Tips() {
        return dynamic_cast<TipsWindow*>(WindowManager::Instance().Find(WindowType::TipsWindow));
    }
    // Asks HasInstance() first, so that looking for the box does not call Instance() when there is
    // no manager yet.
    static bool TipsShown() {
        if (!WindowManager::HasInstance()) return false;
        auto* tips = Tips();
        return tips != nullptr && tips->IsVisible();
    }
};

TEST_F(SecondClockTest, AMinorIsStoppedAtTheDailyLimit) {
    // Only realName 2 is counted in these cases. The second is added even when the limit is
    // already passed, so 4000 becomes 4001 and the box shows. On a new day the saved 3599 is
    // dropped before the first tick, which leaves 1 and no box.
    struct Case {
        const char* name;
        int realName;
        int played;
        bool dayChanged;
        bool boxAfterOneSecond;
        int playedAfterOneSecond;
    };
    const Case cases[] = {
        {"3599 s played", 2, 3599, false, true, 3600},
        // A restart on the same day already past the limit shows the box again.
        {"restart at the limit", 2, 3600, false, true, 3601},
        {"restart past the limit", 2, 4000, false, true, 4001},
        {"a new day starts from 0", 2, 3599, true, false, 1},
        {"far from the limit", 2, 100, false, false, 101},
        {"an adult is not counted", 1, 3599, false, false, 3599},
        {"not checked is not counted", 0, 3599, false, false, 3599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Model().RealNameStatus().SetValue(c.realName);
        Model().ChildGameTime().SetValue(c.played);
        LastExit(c.dayChanged);
        // Called for its effect alone: the clock has to come up after the model and the last exit
        // time are in place, because it judges the day change from them.
        AllSgltSc::Instance();
        Run(0.5);
        EXPECT_FALSE(TipsShown());
        // With the 30 frames before it this makes 63 frames, or 1.05 s: past the first tick and
        // well short of the second. The check at 0.5 s shows that nothing fires before a full
        // second has gone by.
        Run(0.55);
        EXPECT_EQ(Model().ChildGameTime().Value(), c.playedAfterOneSecond);
        EXPECT_EQ(TipsShown(), c.boxAfterOneSecond);
        if (c.boxAfterOneSecond) {
            Run(0.6);
            Node* root = Tips()->GetRoot();
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->Find("Panel/Title")->GetComponent<Label>()->Text(), TheGameUtils::TIP_WIN_NAME);
            EXPECT_EQ(root->Find("Panel/Msg")->GetComponentInChildren<Label>()->Text(), kLimitText);
            // The counter is off the list: no further seconds are counted.
            const int played = Model().ChildGameTime().Value();
            Run(3);
            EXPECT_EQ(Model().ChildGameTime().Value(), played);
            EXPECT_FALSE(Engine::Get().QuitRequested());
            // The box alone does not end the game. The quit request must come from the tap, which
            // is why it is checked as false just before.
            ASSERT_TRUE(Engine::Get().TapNode(*root->Find("Panel/EnterBtn")));
            EXPECT_TRUE(Engine::Get().QuitRequested());
        }
    }
}

// An unfocused or minimised window is a pause whose frames go on: the once-a-second list, and
// with it a minor's play time, rests until the game comes back.
TEST_F(SecondClockTest, TheSecondClockRestsWhileTheGameIsPaused) {
    Model().RealNameStatus().SetValue(2);
    Model().ChildGameTime().SetValue(3590);
    LastExit(false);
    auto& clock = AllSgltSc::Instance();
    int ticks = 0;
    // The callback refers to the local counter, so the engine must not be stepped after the test
    // body ends while the callback is still on the list.
    clock.AddPerSecCall([&] { ++ticks; });
    Run(5.05);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(Model().ChildGameTime().Value(), 3595);

    Engine::Get().NotifyPause(true);
    Run(60);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(Model().ChildGameTime().Value(), 3595);
    EXPECT_FALSE(TipsShown());

    Engine::Get().NotifyPause(false);
    // Five seconds were counted before the pause and four are counted after it, which takes 3590
    // to 3599. The next second reaches 3600 and brings up the box; the 60 s in between leave no
    // trace.
    Run(4);
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(Model().ChildGameTime().Value(), 3599);
    EXPECT_FALSE(TipsShown());
    Run(1);
    EXPECT_TRUE(TipsShown());
}

TEST_F(SecondClockTest, AClockMadeWhileTheGameIsPausedRestsUntilItComesBack) {
    Engine::Get().NotifyPause(true);
    int ticks = 0;
    // This clock did not exist when the pause was announced, so it cannot depend on the
    // notification alone. It has to take up the paused state that already holds when it is made.
    AllSgltSc::Instance().AddPerSecCall([&] { ++ticks; });
    Run(5.05);
    EXPECT_EQ(ticks, 0);
    Engine::Get().NotifyPause(false);
    Run(3.05);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SecondClockTest, TheDayCounterOfStaminaVideosIsResetOnlyOnADayChange) {
    for (bool dayChanged : {false, true}) {
        SCOPED_TRACE(dayChanged ? "day changed" : "same day");
        Engine::Reset();
        Model().DailyBuyStrenTimes().SetValue(2);
        LastExit(dayChanged);
        AllSgltSc::Instance();
        // A tenth of a second is too short for a tick, so the reset has to come from the clock
        // starting up and not from its once-a-second list.
        Run(0.1);
        EXPECT_EQ(Model().DailyBuyStrenTimes().Value(), dayChanged ? 0 : 2);
    }
}

TEST_F(SecondClockTest, PerSecondCallbacksRunOnceASecondUntilRemoved) {
    auto& clock = AllSgltSc::Instance();
    int a = 0;
    int b = 0;
    const auto idA = clock.AddPerSecCall([&] { ++a; });
    clock.AddPerSecCall([&] { ++b; });
    Run(3.05);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Removal goes by the id that AddPerSecCall returned and must leave the other callback in
    // place: a stays at 3 while b goes on to 5.
    clock.RemovePerSecCall(idA);
    Run(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
}

TEST_F(SecondClockTest, WaitsKeepOneSlotAndOnlyTheLaterCallbackRunsOnce) {
    auto& clock = AllSgltSc::Instance();
    std::vector<std::string> ran;
    clock.WaitOneFrame([&] { ran.push_back("frame 1"); });
    clock.WaitOneFrame([&] { ran.push_back("frame 2"); });
    Run(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"frame 2"}));

    ran.clear();
    clock.WaitSecFun([&] { ran.push_back("sec 1"); }, 2);
    // The later call replaces the callback but does not push back the wait already running.
    // Nothing has run at 1.9 s, and at 2.1 s the second callback has run, on the first call's 2 s.
    // By 6.1 s the 5 s wait is over too, and it must not run the callback again.
    clock.WaitSecFun([&] { ran.push_back("sec 2"); }, 5);
    Run(1.9);
    EXPECT_TRUE(ran.empty());
    Run(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"sec 2"}));
    Run(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"sec 2"}));
}

TEST_F(SecondClockTest, TheAndroidCallsDoNothingHere) {
    auto& clock = AllSgltSc::Instance();
    clock.initSDK();
    clock.CallAndroid("ShareImg", {"a.png"});
    EXPECT_EQ(clock.CallTest(), "0");
    EXPECT_EQ(clock.PBM(), &Model());
}

TEST_F(SecondClockTest, TimeHelperTurnsUnixSecondsIntoLocalDatesAndBack) {
    // The offset can carry a time over a date or year boundary: 946684799 is the last second of
    // 1999 in UTC and reads 07:59:59 on 1 January 2000 here. Text that is not a number is taken as
    // 0, so it comes back as "0" and not as it went in.
    struct Case {
        const char* text;
        int year, month, day, hour, minute, second;
        const char* back;
    };
    // The manual clock is eight hours ahead of UTC.
    const Case cases[] = {
        {"0", 1970, 1, 1, 8, 0, 0, "0"},
        {"1700000000", 2023, 11, 15, 6, 13, 20, "1700000000"},
        {"946684799", 2000, 1, 1, 7, 59, 59, "946684799"},
        {"not a time", 1970, 1, 1, 8, 0, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LocalDate t = TimeHelper::GetTime(c.text);
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.hour, c.hour);
        EXPECT_EQ(t.minute, c.minute);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(TimeHelper::ConvertDateTime(t), c.back);
    }
}

}  // namespace
}  // namespace quistel
