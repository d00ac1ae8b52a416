/*
 * Checks the window that offers the gold earned while the player was away: the cap named in its
 * tip, what its buttons pay, and when an offer ends. Offer opens the window, hands it an amount
 * through InitData and lets the entrance play; the tests then tap a button and compare the
 * player's money. An offer belongs to one opening of the window and is paid at most once, even
 * when a video reports its reward twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"
#include "work/JobOffLineWindow.h"
#include "work/JobRewardFixture.h"

namespace quistel {
namespace {

class JobOffLineWindowTest : public test::JobRewardFixture {
protected:
    void SetUp() override {
        JobRewardFixture::SetUp();
        TheGameUtils::Work_Rate = 0;
        TheGameUtils::Event_Open_Level = 999;
    }

    // The window opened as the job service opens it, with an offer.
    static JobOffLineWindow& Offer(int money) {
        auto& windows = WindowManager::Instance();
        windows.OpenWindow(WindowType::JobOffLineWindow);
        auto* window = windows.GetWindow<JobOffLineWindow>(WindowType::JobOffLineWindow);
        // InitData comes after the opening, since the amount goes to a window that is already
        // open. An opening without it has nothing to pay.
        window->InitData(money);
        Run(0.6);
        return *window;
    }

    static std::string Text(JobOffLineWindow& window, const char* path) {
        return Part(window, path)->GetComponent<Label>()->Text();
    }
};

TEST_F(JobOffLineWindowTest, TheTipShowsTheCapThatIsPaid) {
    struct Case {
        int capSeconds;
        const char* tip;
    };
    // The tip names whole hours: 28800 seconds are 8, 36000 are 10, and 5400, an hour and a half,
    // are told as 1.
    for (const Case c : {Case{28800, "离线最多可领取8小时"}, Case{36000, "离线最多可领取10小时"}, Case{5400, "离线最多可领取1小时"}}) {
        SCOPED_TRACE(c.capSeconds);
        TheGameUtils::MAX_OFFLINE_GAP = c.capSeconds;
        // Both limits get the same value, so the tip and the offer are measured against one cap.
        TheGameUtils::Work_Offline_Max_Limit = c.capSeconds;
        JobOffLineWindow& window = Offer(100);
        EXPECT_EQ(Text(window, "Panel/TipTxt"), c.tip);
        // A salary of a gold a second, away for years: the offer is the cap's seconds.
        EXPECT_EQ(JobSgltSc::OfflineOffer(86400, std::int64_t{10} * 365 * 86400), c.capSeconds);
        window.Close();
        Run(0.5);
    }
}

TEST_F(JobOffLineWindowTest, AnHourOfNoSecondsIsReportedAndTheTipStillReads) {
    // The seconds in an hour can't serve as a divisor when they are 0, so the tip falls back to 8
    // hours and the log names the setting.
    TheGameUtils::HourToSec = 0;
    ScopedLogCapture log;
    EXPECT_EQ(JobOffLineWindow::CapTip(), "离线最多可领取8小时");
    EXPECT_TRUE(log.Contains("HourToSec"));
}

// An offer of zero or less pays nothing but still closes the window, with or without the video.
// Twice the largest int doesn't fit an int, so the doubled payment stops at 2147483647.
TEST_F(JobOffLineWindowTest, EachButtonPaysTheOfferOnceAndCloses) {
    struct Case {
        const char* name;
        int offer;
        const char* button;
        int paid;
    };
    const Case cases[] = {
        {"taken", 1234, "RewardBtn", 1234},
        {"doubled", 1234, "WatchAdBtn", 2468},
        {"let go", 1234, "BackBtn", 0},
        {"nothing on offer", 0, "RewardBtn", 0},
        {"nothing on offer, doubled", 0, "WatchAdBtn", 0},
        {"a negative offer", -50, "WatchAdBtn", 0},
        {"the largest offer, doubled", 2147483647, "WatchAdBtn", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        LoadVideos();
        // The purse is emptied first, so the balance at the end is exactly what was paid. It also
        // leaves room for the largest payment.
        Player().ReduceMoney(Player().GetMoney());
        JobOffLineWindow& window = Offer(c.offer);
        // A negative offer is shown as 0.
        EXPECT_EQ(Text(window, "Panel/RewardTxt"), std::to_string(std::max(c.offer, 0)));
        ASSERT_TRUE(Tap(window, c.button));
        Run(kVideoSeconds + 0.6);
        // A reward reported again after the window has closed must add nothing.
        AdNetwork::Get().RepeatLastReward();
        Run(0.2);
        EXPECT_EQ(Player().GetMoney(), c.paid);
        EXPECT_FALSE(window.IsVisible());
    }
}

TEST_F(JobOffLineWindowTest, AVideoThatBringsNoRewardPaysNothingAndTheOfferStays) {
    for (const char* mode : {"nofill", "skip"}) {
        SCOPED_TRACE(mode);
        FreshEngine();
        // "skip" is the test's own word and not a mode of the ads: the video loads as usual and is
        // broken off below.
        AppEnvironment::Get().settings.Set("/ads/mode", std::string(mode) == "skip" ? "fill" : mode);
        LoadVideos();
        const int before = Player().GetMoney();
        JobOffLineWindow& window = Offer(1234);
        ASSERT_TRUE(Tap(window, "WatchAdBtn"));
        Run(1);
        if (std::string(mode) == "skip") AdNetwork::Get().SkipPlaying();
        Run(kVideoSeconds);
        EXPECT_EQ(Player().GetMoney(), before);
        EXPECT_TRUE(window.IsVisible());
        // The offer can still be taken.
        ASSERT_TRUE(Tap(window, "RewardBtn"));
        Run(0.6);
        // The plain offer, not the doubled one, because the video never earned its reward.
        EXPECT_EQ(Player().GetMoney(), before + 1234);
    }
}

TEST_F(JobOffLineWindowTest, AnOfferEndsWithItsWindow) {
    LoadVideos();
    const int before = Player().GetMoney();
    JobOffLineWindow& window = Offer(1234);
    ASSERT_TRUE(Tap(window, "WatchAdBtn"));
    Run(1);
    // Closed one second into the video, which then runs to its end with no window left to pay for.
    window.Close();
    Run(kVideoSeconds);
    EXPECT_EQ(Player().GetMoney(), before);
    // Opened again without an offer, it pays nothing.
    WindowManager::Instance().OpenWindow(WindowType::JobOffLineWindow);
    Run(0.6);
    // The same window object is used again, so an amount kept from the first opening would be paid
    // out here.
    ASSERT_TRUE(Tap(window, "RewardBtn"));
    Run(0.6);
    EXPECT_EQ(Player().GetMoney(), before);
}

}  // namespace
}  // namespace quistel
