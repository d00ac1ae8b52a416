/*
 * Follows rewarded videos from loading to payment, using the desktop ad network in place of a real
 * one. Time moves only when Run steps the engine, so waits are exact and take no real time. A test
 * picks a mode, lets Started make the controller and answer the first loads, shows a video and
 * then checks payments, load counts, banners and log lines. Engine, network and HotSwitch are
 * shared between tests, so the fixture resets them before and after each one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ads/AdVideoScreen.h"
#include "ads/RewardedAdController.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "support/GameFixture.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/UIRoot.h"

namespace quistel {
namespace {

// One engine step, in seconds; every wait in these tests is a whole number of them.
constexpr double kFrame = 1.0 / 60;

// The controller over the desktop network: loads answer after 1 s, videos count down 5 s.
class RewardedAdTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        AdNetwork::Reset();
        GameFixture::SetUp();
        SetMode("fill");
        AppEnvironment::Get().settings.Set("/ads/loadSeconds", 1);
        AppEnvironment::Get().settings.Set("/ads/fillSeconds", 5);
        // With the switch off, rewards are paid without a video, so the other tests need it on.
        OtherDataManager::Instance().HotSwitch = true;
    }

    void TearDown() override {
        Engine::Reset();
        AdNetwork::Reset();
        OtherDataManager::Instance().HotSwitch = true;
        GameFixture::TearDown();
    }

    static void SetMode(const char* mode) { AppEnvironment::Get().settings.Set("/ads/mode", mode); }

    static void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one: 1.2 s is 72 frames and 2.05 s is 123.
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    // The controller made, the network started and the first loads answered.
    static RewardedAdController& Started() {
        auto& ads = RewardedAdController::Instance();
        // Loads answer after 1 s, so 1.2 s leaves a little room for the network to start.
        Run(1.2);
        return ads;
    }

    static Node* Overlay() { return UIRoot::GetNoticeStation().Find(AdVideoScreen::kOverlayTemplate); }

    // An empty string means that no video is on screen or that the label is missing.
    static std::string Countdown() {
        Node* overlay = Overlay();
        Node* label = overlay != nullptr ? overlay->Find(AdVideoScreen::kCountdownPath) : nullptr;
        return label != nullptr ? label->GetComponent<Label>()->Text() : "";
    }

    // The notice that no video is to be had, in the normal (notice) look.
    static int NoVideoBanners() {
        int count = 0;
        // Each comparison adds 1 or 0. Checking the kind as well keeps a banner with the same
        // words in another look from being counted.
        for (auto* banner : CommonUI::Banners())
            count += banner->Message() == "暂无视频广告！" && banner->Kind() == BannerKind::Notice;
        return count;
    }

    static const std::string& Stamina() { return RewardedAdController::hp_buy_ID; }
};

TEST_F(RewardedAdTest, TheControllerLoadsTheFivePlacementsOnceTheNetworkHasStarted) {
    // The capture has to exist before Started, because the lines it checks are written while the
    // controller and the network start.
    ScopedLogCapture log;
    auto& ads = Started();
    ASSERT_NE(ads.rewardedVideo, nullptr);
    EXPECT_TRUE(log.Contains("DEBUG:: rewardedVideo == null : true"));
    EXPECT_TRUE(log.Contains("Developer Develop callback SDK initSuccess"));
    EXPECT_TRUE(log.Contains("DEBUG:: rewardedVideo == null : false"));
    for (const std::string* id : {&RewardedAdController::work_quick_ID, &RewardedAdController::hp_buy_ID,
                                  &RewardedAdController::rand_event_ID, &RewardedAdController::offline_award_ID,
                                  &RewardedAdController::skip_level_ID}) {
        SCOPED_TRACE(*id);
        EXPECT_EQ(id->size(), 14u);
        // One request for each placement shows that the start neither skips one nor loads it
        // twice.
        EXPECT_EQ(AdNetwork::Get().LoadRequests(*id), 1);
        EXPECT_TRUE(ads.hasAdReady(*id));
        EXPECT_FALSE(ads.IsReloading(*id));
        EXPECT_TRUE(log.Contains("成功加載廣告" + *id));
    }
}

TEST_F(RewardedAdTest, AFilledVideoCountsDownAndPaysOnceAtItsEnd) {
    auto& ads = Started();
    int paid = 0;
    ads.showVideoAd(Stamina(), [&] { ++paid; });
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Countdown(), "5 秒后可领取奖励");
    // After 2.05 s there are 2.95 s left and the label shows 3, so a part of a second counts as a
    // whole one.
    Run(2.05);
    EXPECT_EQ(Countdown(), "3 秒后可领取奖励");
    EXPECT_EQ(paid, 0);
    // Brings the total to 5.05 s, just past the end of the 5 s video.
    Run(3);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Overlay(), nullptr);
    // A network that reports the same reward again pays nothing more.
    AdNetwork::Get().RepeatLastReward();
    // Checked without another step, so a second payment made directly by the report would show
    // here.
    EXPECT_EQ(paid, 1);
    // The used placement is loaded again for the next video.
    EXPECT_EQ(AdNetwork::Get().LoadRequests(Stamina()), 2);
    Run(1.2);
    EXPECT_TRUE(ads.hasAdReady(Stamina()));
    // This callback adds 10, so the total tells the two apart: 11 is one payment from each, while
    // a repeat of the first would add another 1.
    ads.showVideoAd(Stamina(), [&] { paid += 10; });
    Run(5.1);
    EXPECT_EQ(paid, 11);
}

TEST_F(RewardedAdTest, AVideoLeftEarlyPaysNothing) {
    auto& ads = Started();
    int paid = 0;
    ScopedLogCapture log;
    ads.showVideoAd(Stamina(), [&] { ++paid; });
    Run(1);
    ASSERT_TRUE(Engine::Get().TapNode(*Overlay()->Find(AdVideoScreen::kSkipPath)));
    // Runs past the moment at which the full 5 s would have ended, so a countdown still going
    // after the skip would pay here. It also leaves time for the placement to load again.
    Run(6);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(log.Contains("未看完广告不能得到奖励！"));
    // No reward has been earned yet in this test, so a repeated report has nothing to pay either.
    AdNetwork::Get().RepeatLastReward();
    EXPECT_EQ(paid, 0);
    // The placement is loaded again, so the next video can play.
    EXPECT_TRUE(ads.hasAdReady(Stamina()));
}

// After one video paid, a second one left early must not pay when the network reports the
// earlier reward again.
TEST_F(RewardedAdTest, AVideoLeftEarlyAfterAPaidOneStaysUnpaid) {
    auto& ads = Started();
    int first = 0;
    int second = 0;
    ads.showVideoAd(Stamina(), [&] { ++first; });
    // Covers the 5 s video and the 1 s reload after it, so the second video is ready to show.
    Run(7);
    ASSERT_EQ(first, 1);
    ads.showVideoAd(Stamina(), [&] { ++second; });
    Run(1);
    // The skip button is looked up under the overlay, which exists only while a video is showing.
    ASSERT_TRUE(Engine::Get().TapNode(*Overlay()->Find(AdVideoScreen::kSkipPath)));
    Run(1);
    AdNetwork::Get().RepeatLastReward();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// Times from the start: the first load fails at about 1 s, and reloads follow at about 4, 7 and 10
// s. The checks fall between these moments, at 1.2, 4.2, 8.7 and 11.8 s, so a request too many or
// too few changes the count.
TEST_F(RewardedAdTest, WithNoFillAPlacementIsReloadedEveryThreeSecondsUntilALoadSucceeds) {
    SetMode("nofill");
    ScopedLogCapture log;
    auto& ads = Started();
    const std::string& id = Stamina();
    EXPECT_TRUE(log.Contains("DEBUG:: 广告加载失败: " + id));
    EXPECT_TRUE(ads.IsReloading(id));
    EXPECT_EQ(AdNetwork::Get().LoadRequests(id), 1);
    Run(3);
    EXPECT_EQ(AdNetwork::Get().LoadRequests(id), 2);
    EXPECT_TRUE(log.Contains("DEBUG:: 重新预加载广告: " + id));
    // The second failure does not start a second loop.
    Run(1.5);
    // Now at 8.7 s. A second loop started by the failure at about 5 s would have added a request
    // at about 8 s, making four instead of three.
    Run(3);
    EXPECT_EQ(AdNetwork::Get().LoadRequests(id), 3);

    int paid = 0;
    // Asking for a video while none is loaded shows the notice and keeps the callback unpaid, even
    // after a later load succeeds.
    ads.showVideoAd(id, [&] { ++paid; });
    Run(0.1);
    EXPECT_EQ(NoVideoBanners(), 1);
    EXPECT_TRUE(log.Contains("DEBUG:: 广告未准备就绪"));
    EXPECT_EQ(Overlay(), nullptr);

    // A load that fills while the loop waits ends the loop: no further loads.
    SetMode("fill");
    Run(3);
    EXPECT_EQ(AdNetwork::Get().LoadRequests(id), 4);
    Run(1.1);
    EXPECT_FALSE(ads.IsReloading(id));
    EXPECT_TRUE(ads.hasAdReady(id));
    // Three times the reload interval without a new request shows that the loop has really ended.
    Run(9);
    EXPECT_EQ(AdNetwork::Get().LoadRequests(id), 4);
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedAdTest, AVideoThatFailsToPlayShowsTheNoticeAndPaysNothing) {
    // In this mode the placement loads but playing it fails, unlike "nofill", where the load
    // itself fails.
    SetMode("fail");
    auto& ads = Started();
    ScopedLogCapture log;
    int paid = 0;
    ads.showVideoAd(Stamina(), [&] { ++paid; });
    Run(0.1);
    EXPECT_TRUE(log.Contains("DEBUG:: onRewardedVideoAdPlayFail"));
    EXPECT_EQ(NoVideoBanners(), 1);
    EXPECT_EQ(Overlay(), nullptr);
    AdNetwork::Get().RepeatLastReward();
    Run(6);
    EXPECT_EQ(paid, 0);
    // The failed video used up its load, so the placement is requested a second time and is ready
    // again.
    EXPECT_EQ(AdNetwork::Get().LoadRequests(Stamina()), 2);
    EXPECT_TRUE(ads.hasAdReady(Stamina()));
}

TEST_F(RewardedAdTest, BeforeTheNetworkHasStartedThereIsNoVideo) {
    ScopedLogCapture log;
    // The controller is used right after it is made, with no engine step in between, so its video
    // object does not exist yet.
    auto& ads = RewardedAdController::Instance();
    int paid = 0;
    ads.showVideoAd(Stamina(), [&] { ++paid; });
    Run(0.1);
    EXPECT_EQ(NoVideoBanners(), 1);
    EXPECT_TRUE(log.Contains("DEBUG:: 广告主体对象不存在"));
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedAdTest, UnderReviewTheRewardIsPaidAtOnceWithoutAVideo) {
    auto& ads = Started();
    OtherDataManager::Instance().HotSwitch = false;
    // The count is kept to show that a reward paid without a video uses up no loaded placement and
    // asks for no new one.
    const int loads = AdNetwork::Get().LoadRequests(Stamina());
    int paid = 0;
    ads.showVideoAd(Stamina(), [&] { ++paid; });
    // Checked before any step: the callback runs inside showVideoAd itself.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Overlay(), nullptr);
    // Longer than a whole video, so a second, delayed payment would show.
    Run(6);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(AdNetwork::Get().LoadRequests(Stamina()), loads);
    EXPECT_TRUE(ads.hasAdReady(Stamina()));
}

TEST_F(RewardedAdTest, TheLoadingMaskGoesWithTheAnswerToItsLoad) {
    for (const char* mode : {"fill", "nofill"}) {
        SCOPED_TRACE(mode);
        // Each mode starts with a fresh engine and network, and the mode is set before the
        // controller makes its first loads.
        Engine::Reset();
        AdNetwork::Reset();
        SetMode(mode);
        auto& ads = Started();
        ads.loadVideoAd(RewardedAdController::work_quick_ID);
        EXPECT_TRUE(CommonUI::Instance().MaskShown());
        // The mask goes after a failed load as well as after a filled one; otherwise "nofill"
        // would leave the screen blocked.
        Run(1.1);
        EXPECT_FALSE(CommonUI::Instance().MaskShown());
        // Another screen's mask is not taken down by a later load.
        CommonUI::Instance().ShowMaskUI();
        // Long enough in "nofill" for a background reload to start and be answered. That load did
        // not raise the mask, so it must not lower it.
        Run(3.5);
        EXPECT_TRUE(CommonUI::Instance().MaskShown());
    }
}

TEST_F(RewardedAdTest, PersonalisationIsTheNetworks) {
    auto& ads = Started();
    ads.SetPersonalized(1);
    // The level is read both from the controller and from the network, so a value kept in just one
    // of them would fail.
    EXPECT_EQ(ads.GetPersonalized(), 1);
    EXPECT_EQ(AdNetwork::Get().getPersonalizedAdState(), 1);
    ads.SetPersonalized(0);
    EXPECT_EQ(ads.GetPersonalized(), 0);
}

// The network forgets its level with the run; the player's choice is the game's to keep.
TEST_F(RewardedAdTest, ThePersonalisationLevelIsKeptForTheNextStart) {
    struct Case {
        const char* stored;  // the preference file's value, as JSON; nullptr for none
        // The level expected after the restart. Testing both 1 and 0 rules out a fixed default
        // passing for a stored choice; the number 7 and a text both come back as 0.
        int level;
    };
    for (const Case c : {Case{nullptr, 1}, Case{nullptr, 0}, Case{"7", 0}, Case{"\"x\"", 0}}) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : std::to_string(c.level));
        if (c.stored == nullptr) {
            Started().SetPersonalized(c.level);
        } else {
            // Opening the stream replaces the whole file, so the level saved by an earlier case is
            // gone.
            std::ofstream(Preferences::Get().Path()) << "{\"PersonalizedAdsLevel\": " << c.stored << "}";
        }
        // A new run: a fresh network, engine and preferences read from the file.
        Engine::Reset();
        AdNetwork::Reset();
        // Drops the preferences held in memory; without this the level could come from there and
        // not from the file.
        Preferences::ResetDefault();
        EXPECT_EQ(Started().GetPersonalized(), c.level);
        EXPECT_EQ(AdNetwork::Get().getPersonalizedAdState(), c.level);
    }
}

}  // namespace
}  // namespace quistel
