/*
 * Checks that a watched video in the hang window pays four hours of the job's daily salary and
 * uses up one claim. A test calls Start to set up the job, the claims left, the service and the
 * videos, then Open to show the window, and taps WatchAdBtn. Run moves the time on, and the test
 * then reads back the money, the claim count, the banner, the tip and the red dot. Start makes a
 * fresh engine, so a test that needs the lobby button adds it after Start and before Open.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/IPlayerBaseModel.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "house/IBuffModel.h"
#include "platform/AdNetwork.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/CommonUI.h"
#include "ui/BannerTipWindow.h"
#include "ui/GoldCoinTipWindow.h"
#include "ui/RedPointSc.h"
#include "ui/UIRoot.h"
#include "ui/WindowManager.h"
#include "work/HangWindow.h"
#include "work/JobRewardFixture.h"

namespace quistel {
namespace {

class HangWindowTest : public test::JobRewardFixture {
protected:
    void SetUp() override {
        JobRewardFixture::SetUp();
        // With no salary running, a change in money during a test comes from the claim. The salary
        // that the award is worked out from stays in the job's record.
        TheGameUtils::Work_Rate = 0;
        // No random event opens at the levels used here, so none gets in the way of the window.
        TheGameUtils::Event_Open_Level = 999;
    }

    // The lobby's quick-work button, on the screen.
    Node& AddHangButton() {
        // No test hands this node to the window, so its name is what links the two. The dot checks
        // depend on that.
        Node* button = Engine::Get().SceneRoot().AddChild(HangWindow::kHangButton);
        button->size = {72, 72};
        return *button;
    }

    // The job, its experience and the claims are set before StartService, so the service starts
    // with them in place. LoadVideos comes last, which means a test that sees no video playing
    // can't put it down to none being loaded.
    void Start(int job, int claimsLeft) {
        FreshEngine();
        Work().NowWorkID().SetValue(job);
        Work().JobExpDic().insert_or_assign(std::to_string(job), 0);
        Game().GetModel<IPlayerBaseModel>()->HangNumber().SetValue(claimsLeft);
        StartService();
        LoadVideos();
    }

    static HangWindow& Open() {
        WindowManager::Instance().OpenWindow(WindowType::HangWindow);
        // Time for the entrance to play before anything is read or tapped.
        Run(0.6);
        return *WindowManager::Instance().GetWindow<HangWindow>(WindowType::HangWindow);
    }

    static std::string Text(HangWindow& window, const char* path) {
        return Part(window, path)->GetComponent<Label>()->Text();
    }

    static bool Dotted(Node& button) {
        // A dot may exist and still not be seen, so it must also have a visible scale and stand
        // under active parents.
        Node* dot = RedPointSc::Instance().RedPointOf(button);
        return dot != nullptr && dot->IsVisibleByScale() && dot->ActiveInHierarchy();
    }

    static bool BannerShown(const std::string& text) {
        for (auto* banner : CommonUI::Banners())
            if (banner->Message() == text && banner->GetNode().ActiveInHierarchy()) return true;
        return false;
    }
};

TEST_F(HangWindowTest, AVideoPaysFourHoursOfTheSalaryAndUsesOneClaim) {
    struct Case {
        int job;
        int salaryPerDay;
    };
    // Four hours are a sixth of a day: 86400 / 6 = 14400 for the first job and 172800 / 6 = 28800
    // for the second.
    for (const Case c : {Case{10001000, 86400}, Case{20011001, 172800}}) {
        SCOPED_TRACE(c.job);
        Start(c.job, 3);
        Node& hangButton = AddHangButton();
        const int four = c.salaryPerDay / 6;
        HangWindow& window = Open();
        EXPECT_EQ(Text(window, "Panel/TextTips/Text"), "今日剩余 3 次");
        EXPECT_EQ(Text(window, "Panel/Box/Reward/Amount"), "+" + std::to_string(four));
        const int before = Player().GetMoney();
        ScopedLogCapture log;
        ASSERT_TRUE(Tap(window, "WatchAdBtn"));
        Run(kVideoSeconds + 0.2);
        // The same video reports its reward a second time. Money must still have grown by one
        // award, and the claims must have gone from 3 to 2, not to 1.
        AdNetwork::Get().RepeatLastReward();
        Run(0.2);
        EXPECT_EQ(Player().GetMoney() - before, four);
        EXPECT_EQ(Player().GetHangNumber(), 2);
        EXPECT_TRUE(log.Contains("获得4小时收益，金币+" + std::to_string(four)));
        Node* tip = UIRoot::GetNoticeStation().Find(GoldCoinTipWindow::kTemplate);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->Find("GoldText")->GetComponent<Label>()->Text(), "+" + std::to_string(four));
        // Two claims are left, so the lobby button keeps calling for attention.
        EXPECT_TRUE(Dotted(hangButton));
        EXPECT_FALSE(window.IsVisible());
        // The next opening counts what is left.
        Open();
        // Read through the reference from the first opening, so the manager has to reuse the same
        // window object.
        EXPECT_EQ(Text(window, "Panel/TextTips/Text"), "今日剩余 2 次");
        window.Close();
        Run(0.5);
    }
    // The lowered count has to survive a restart, otherwise the claims would come back.
    Restart();
    EXPECT_EQ(Player().GetHangNumber(), 2);
}

TEST_F(HangWindowTest, FourHoursAreTheExactGoldOfTheSalaryAndItsBuff) {
    struct Case {
        int salaryPerDay;
        int buffPerDay;
        int award;
    };
    Start(10001000, 3);
    // The sum of salary and buff is divided once, at the end. 180000 gives 30000, where a rate cut
    // to 2 gold a second would give 28800. 86400 + 144000 = 230400 gives 38400. Twice 2147483647
    // is 4294967294, which no 32-bit int holds, and a sixth of it is 715827882 with the fraction
    // dropped.
    for (const Case c : {Case{180000, 0, 30000}, Case{86400, 144000, 38400}, Case{2147483647, 2147483647, 715827882}}) {
        SCOPED_TRACE(testing::Message() << c.salaryPerDay << " + " << c.buffPerDay);
        JobSgltSc::Instance().JobDicById.find(10001000)->Job_Salary = c.salaryPerDay;
        // The buff is replaced under the same key, so the amounts of earlier cases don't add up.
        Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(JobSgltSc::kSalaryBuff, c.buffPerDay, false);
        EXPECT_EQ(HangWindow::AwardAmount(), c.award);
    }
}

TEST_F(HangWindowTest, WithNoClaimLeftTheBannerSaysSoAndNoVideoPlays) {
    Start(10001000, 0);
    Node& hangButton = AddHangButton();
    // The dot is put on by hand first, so that finding none later proves it was taken off.
    RedPointSc::Instance().ShowRedPoint(hangButton);
    const int before = Player().GetMoney();
    HangWindow& window = Open();
    EXPECT_EQ(Text(window, "Panel/TextTips/Text"), "今日剩余 0 次");
    ASSERT_TRUE(Tap(window, "WatchAdBtn"));
    Run(0.1);
    EXPECT_TRUE(BannerShown(HangWindow::kUsedUp));
    EXPECT_FALSE(VideoPlaying());
    EXPECT_FALSE(Dotted(hangButton));
    // A whole video's length passes, so a payment that arrived late would show in the money below.
    Run(kVideoSeconds);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(Player().GetMoney(), before);
    EXPECT_EQ(Player().GetHangNumber(), 0);
}

// Both ways of missing the reward leave the money and the three claims as they were. Leaving the
// video early keeps the window open for another try.
TEST_F(HangWindowTest, NothingIsPaidForAVideoLeftBeforeItsEndOrFinishedAfterTheWindowClosed) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "left before its end" : "the window closed under it");
        Start(10001000, 3);
        const int before = Player().GetMoney();
        HangWindow& window = Open();
        ASSERT_TRUE(Tap(window, "WatchAdBtn"));
        Run(1);
        if (skip)
            AdNetwork::Get().SkipPlaying();
        else
            window.Close();
        Run(kVideoSeconds);
        EXPECT_EQ(Player().GetMoney(), before);
        EXPECT_EQ(Player().GetHangNumber(), 3);
        EXPECT_EQ(window.IsVisible(), skip);
        if (window.IsVisible()) window.Close();
        Run(0.5);
    }
}

}  // namespace
}  // namespace quistel
