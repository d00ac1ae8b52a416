/*
 * Checks the window that offers stamina for watching a video, from the offer on screen to the
 * stamina paid. A tap on its button goes through the ad controller and the desktop network, and
 * the reward then reaches the stamina service, the daily count, an event and a pop-up. StaminaAt
 * sets up the stamina service and OpenWindow the window. Ads have to be loaded first by making the
 * controller and running 1.2 s, except where the switch is off or Reward is called directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/AdVideoScreen.h"
#include "ads/RewardedAdController.h"
#include "ads/WatchAdWindow.h"
#include "core/EventManager.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "story/EQIQWindow.h"
#include "story/SelectWindows.h"
#include "support/GameFixture.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

class WatchAdWindowTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        AdNetwork::Reset();
        GameFixture::SetUp();
        // Lets the window manager make the windows that these tests open.
        RegisterSelectWindows();
        // High enough that the rewards tested here, up to 8 + 6 = 14, stay below the maximum.
        TheGameUtils::Max_Vitality = 20;
        TheGameUtils::Vitality_Recover_Rate = 300;
        AppEnvironment::Get().settings.Set("/ads/mode", "fill");
        AppEnvironment::Get().settings.Set("/ads/loadSeconds", 1);
        AppEnvironment::Get().settings.Set("/ads/fillSeconds", 5);
        OtherDataManager::Instance().HotSwitch = true;
        // The listener keeps a pointer to this fixture, so TearDown removes it before the fixture
        // is destroyed.
        EventManager::AddListener(Constant::EventName::UpdateStrength, [this](const EventMsgPtr&) { ++refills_; });
    }

    void TearDown() override {
        // Replaces the maker of this window type with an empty one, so the registration does not
        // carry over into other tests.
        WindowFactory::Register(WindowType::WatchAdWindow, {});
        EventManager::RemoveAllListener();
        Engine::Reset();
        AdNetwork::Reset();
        TheGameUtils::ResetToDefaults();
        OtherDataManager::Instance().HotSwitch = true;
        GameFixture::TearDown();
    }

    static void Run(double seconds) {
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    IPlayerBaseModel& Model() { return *Game().GetModel<IPlayerBaseModel>(); }

    // Sets the player's stored values before initOnce starts the service, which afterwards shows
    // the amount given here. The last time is the clock's present, so no time away is counted.
    void StaminaAt(int strength) {
        auto* player = Game().GetSystem<IPlayerBaseSystem>();
        player->SetStrength(strength);
        player->SetLastTime(std::to_string(env_.Clock().UnixSeconds()));
        StrengthGOSc::Instance().initOnce();
    }

    static WatchAdWindow& OpenWindow() {
        WindowManager::Instance().OpenWindow(WindowType::WatchAdWindow);
        // Gives the window time to open before a test taps it or reads from it.
        Run(0.6);
        return *WindowManager::Instance().GetWindow<WatchAdWindow>(WindowType::WatchAdWindow);
    }

    static Node* Pop() { return UIRoot::GetNoticeStation().Find(EQIQWindow::kTemplate); }

    // Number of UpdateStrength events received since it was last set to 0.
    int refills_ = 0;
};

TEST_F(WatchAdWindowTest, TheOfferNamesTheAmountAndItsMarkGoesAtTheDaysLimit) {
    struct Case {
        int watched;
        bool discount;
    };
    // The limit is three videos a day: after 2 the mark is still shown, after 3 it is gone. The
    // amount offered stays +6 in every case.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{5, false}}) {
        SCOPED_TRACE(c.watched);
        Model().DailyBuyStrenTimes().SetValue(c.watched);
        WatchAdWindow& window = OpenWindow();
        Node* root = window.GetRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Find(WatchAdWindow::kTextAdd)->GetComponent<Label>()->Text(), "+6体力");
        EXPECT_EQ(root->Find(WatchAdWindow::kDiscount)->ActiveInHierarchy(), c.discount);
        // Closed so that the next case opens the window with its own count.
        window.Close(false);
    }
}

TEST_F(WatchAdWindowTest, AWatchedVideoAddsStaminaCountsTheVideoAndShowsThePopUp) {
    // The day's limit reached: the stamina is paid all the same.
    for (int watched : {0, 3}) {
        SCOPED_TRACE(watched);
        Engine::Reset();
        AdNetwork::Reset();
        // The fixture lives through both passes, so the count of the first would otherwise be
        // added to the second.
        refills_ = 0;
        StaminaAt(8);
        Model().DailyBuyStrenTimes().SetValue(watched);
        // Called to make the controller, which starts the loads; the next line gives them time to
        // answer.
        RewardedAdController::Instance();
        Run(1.2);
        WatchAdWindow& window = OpenWindow();
        ScopedLogCapture log;
        ASSERT_TRUE(Engine::Get().TapNode(*window.GetRoot()->FindDeep("WatchAdBtn")));
        // Stops just short of the 5 s video to show that nothing is paid early. The 0.2 s after it
        // pass the end, and the stamina goes from 8 to 14.
        Run(4.9);
        EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 8);
        Run(0.2);
        EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 14);
        // The service and the player's stored value are checked separately, because both have to
        // change.
        EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetStrength(), 14);
        EXPECT_EQ(Model().DailyBuyStrenTimes().Value(), watched + 1);
        EXPECT_EQ(refills_, 1);
        EXPECT_TRUE(log.Contains("加6体力"));
        EXPECT_FALSE(window.IsVisible());
        ASSERT_NE(Pop(), nullptr);
        EXPECT_EQ(Pop()->Find("Txt")->GetComponent<Label>()->Text(), "+6");
    }
}

TEST_F(WatchAdWindowTest, WithoutTheStaminaServiceTheVideoPaysNothingButSaysSo) {
    RewardedAdController::Instance();
    Run(1.2);
    WatchAdWindow& window = OpenWindow();
    ScopedLogCapture log;
    // Calls the reward step directly, without a video. StaminaAt was not called, so there is no
    // stamina service to pay into; the video is then not counted and no event is sent, but the
    // window still closes.
    window.Reward();
    EXPECT_TRUE(log.Contains("StrengthGOSc实例不存在"));
    EXPECT_EQ(Model().DailyBuyStrenTimes().Value(), 0);
    EXPECT_EQ(refills_, 0);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(WatchAdWindowTest, UnderReviewTheStaminaComesAtOnce) {
    StaminaAt(2);
    OtherDataManager::Instance().HotSwitch = false;
    WatchAdWindow& window = OpenWindow();
    ASSERT_TRUE(Engine::Get().TapNode(*window.GetRoot()->FindDeep("WatchAdBtn")));
    // No step is run after the tap, so 2 + 6 = 8 has to be there at once. The controller was not
    // given time to load either, which shows that no video is needed.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 8);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(UIRoot::GetNoticeStation().Find(AdVideoScreen::kOverlayTemplate), nullptr);
}

TEST_F(WatchAdWindowTest, NoVideoLeavesTheWindowOpenAndTheStaminaAsItWas) {
    // Set before the controller is made, so that even its first loads get no video.
    AppEnvironment::Get().settings.Set("/ads/mode", "nofill");
    StaminaAt(2);
    RewardedAdController::Instance();
    Run(1.2);
    WatchAdWindow& window = OpenWindow();
    ASSERT_TRUE(Engine::Get().TapNode(*window.GetRoot()->FindDeep("WatchAdBtn")));
    // Longer than a 5 s video, so a late payment would show. The window stays open and the day's
    // count stays at 0, so the player can try again.
    Run(6);
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 2);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(Model().DailyBuyStrenTimes().Value(), 0);
}

}  // namespace
}  // namespace quistel
