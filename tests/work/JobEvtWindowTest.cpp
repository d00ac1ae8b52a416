/*
 * Checks the window that offers a job event: what it shows, what its buttons pay, and when the
 * event leaves the offer. StartOffering puts events on the service's buttons, OpenFromButton taps
 * the one with the wanted id, and the test then presses a button in the window. Run lets the
 * window and the video play out before money or goods are compared. A handled event must be gone
 * from the buttons and from the saved list, while one that was merely closed or missed its video
 * stays in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"
#include "work/JobEvtBtnSc.h"
#include "work/JobEvtWindow.h"
#include "work/JobRewardFixture.h"

namespace quistel {
namespace {

using test::EventRow;

// The item id that stands for gold. A reward with this id is read from the player's money, and
// other ids from the goods.
constexpr int kGold = 10000;

class JobEvtWindowTest : public test::JobRewardFixture {
protected:
    void SetUp() override {
        JobRewardFixture::SetUp();
        // No salary, so the gold counted is the event's alone.
        TheGameUtils::Work_Rate = 0;
        // No random event joins those the test offers.
        TheGameUtils::Event_Open_Level = 999;
    }

    static JobEvtWindow* Window() {
        return WindowManager::Instance().GetWindow<JobEvtWindow>(WindowType::JobEvtWindow);
    }

    // Taps the button of the event and lets the window's entrance play.
    JobEvtWindow& OpenFromButton(int id) {
        // Looks for the button by its event's id, so a test needn't know which slot the event
        // landed in. The event must already be on offer.
        for (JobEvtBtnSc* button : JobSgltSc::Instance().evtBtnList)
            if (button->Event() != nullptr && button->Event()->Event_ID == id) {
                EXPECT_TRUE(Engine::Get().TapNode(button->GetNode()));
                break;
            }
        Run(0.6);
        return *Window();
    }

    // The event is handled: neither shown, nor offered, nor saved as offered.
    void ExpectHandled() {
        // Buttons gives one id for each of the three slots, with 0 for a slot that has no event.
        EXPECT_EQ(Buttons(), (std::vector<int>{0, 0, 0}));
        EXPECT_TRUE(Work().JobEvtShowed().empty());
    }
};

TEST_F(JobEvtWindowTest, TheWindowTellsTheEventAndItsVideoSupportChoosesTheButtons) {
    struct Case {
        int adSupport;
        bool take;
        bool video;
    };
    // The ids are 11 plus the video support, so each case finds its event by adding its own
    // number.
    StartOffering({EventRow(11, kGold, 600, 0), EventRow(12, kGold, 600, 1), EventRow(13, kGold, 600, 2)});
    for (const Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.adSupport);
        JobEvtWindow& window = OpenFromButton(11 + c.adSupport);
        ASSERT_TRUE(window.IsVisible());
        EXPECT_EQ(Part(window, "Panel/Title")->GetComponent<Label>()->Text(), "事件" + std::to_string(11 + c.adSupport));
        EXPECT_EQ(Part(window, "Panel/RewardTxt")->GetComponent<Label>()->Text(), "600");
        EXPECT_EQ(Part(window, "Panel/BgImg")->GetComponent<Image>()->picture, "job_bg_2");
        EXPECT_EQ(Part(window, "Panel/ItemIcon")->GetComponent<Image>()->picture, "common_icon3");
        Node* take = Part(window, "Panel/RewardBtn");
        Node* video = Part(window, "Panel/WatchAdBtn");
        EXPECT_EQ(take->ActiveInHierarchy(), c.take);
        EXPECT_EQ(video->ActiveInHierarchy(), c.video);
        // With both choices the buttons stand to either side of the middle; a single one stands in
        // the middle.
        if (c.take && c.video) {
            EXPECT_LT(take->position.x, 0);
            EXPECT_GT(video->position.x, 0);
        } else {
            EXPECT_EQ((c.take ? take : video)->position.x, 0);
        }
        WindowManager::Instance().CloseWindow(WindowType::JobEvtWindow);
        // The window finishes closing before the next event button is tapped.
        Run(0.5);
    }
    // Closed without a button, every event is still on offer.
    EXPECT_EQ(Buttons(), (std::vector<int>{11, 12, 13}));
}

// Taking pays the plain amount, the video pays twice (30 items become 60, 1234 gold becomes 2468),
// and the cross pays nothing. The cross still handles the event, unlike a close through the window
// manager, which leaves it on offer.
TEST_F(JobEvtWindowTest, EachButtonPaysItsAmountAndTheEventLeavesTheSavedOffer) {
    enum class Press { Take, Double, Dismiss };
    struct Case {
        const char* name;
        EventCfg event;
        Press press;
        int item;
        int count;
    };
    const Case cases[] = {
        {"gold taken", EventRow(21, kGold, 600, 1), Press::Take, kGold, 600},
        {"items doubled", EventRow(22, 20002, 30, 1), Press::Double, 20002, 60},
        {"gold doubled", EventRow(23, kGold, 1234, 2), Press::Double, kGold, 2468},
        {"video only, dismissed", EventRow(24, 20002, 30, 2), Press::Dismiss, 20002, 0},
        {"take only, dismissed", EventRow(25, kGold, 600, 0), Press::Dismiss, kGold, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        // The saved list starts empty, so the round offers its own event and no other.
        Work().JobEvtShowed().clear();
        StartOffering({c.event});
        LoadVideos();
        const int before = c.item == kGold ? Player().GetMoney() : Goods(c.item);
        JobEvtWindow& window = OpenFromButton(c.event.Event_ID);
        const char* button = c.press == Press::Take ? "RewardBtn" : c.press == Press::Double ? "WatchAdBtn" : "BackBtn";
        ASSERT_TRUE(Tap(window, button));
        // Just the doubled reward has to wait for a video to end.
        if (c.press == Press::Double) Run(kVideoSeconds + 0.2);
        Run(0.6);
        const int after = c.item == kGold ? Player().GetMoney() : Goods(c.item);
        EXPECT_EQ(after - before, c.count);
        EXPECT_FALSE(window.IsVisible());
        ExpectHandled();
    }
    // After a restart the handled event must not come back from the save.
    Restart();
    EXPECT_TRUE(Work().JobEvtShowed().empty());
}

// No time passes between the taps of a case, so the first one must settle the matter before the
// window has had a frame to close. The doubled case expects 1200, twice 600, and not the 2400 that
// two reports would bring.
TEST_F(JobEvtWindowTest, ARewardIsPaidOnceWhateverArrivesTwice) {
    struct Case {
        const char* name;
        std::vector<const char*> taps;
        bool repeatVideoReward;
        int paid;
    };
    const Case cases[] = {
        {"two taps on take in one frame", {"RewardBtn", "RewardBtn"}, false, 600},
        {"take, then the cross in the same frame", {"RewardBtn", "BackBtn"}, false, 600},
        {"the cross, then take", {"BackBtn", "RewardBtn"}, false, 0},
        {"the video's reward reported twice", {"WatchAdBtn"}, true, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        Work().JobEvtShowed().clear();
        StartOffering({EventRow(31, kGold, 600, 1)});
        LoadVideos();
        const int before = Player().GetMoney();
        JobEvtWindow& window = OpenFromButton(31);
        // The result of Tap is left unchecked, because a second tap may find nothing left to
        // press.
        for (const char* name : c.taps) Tap(window, name);
        // Long enough for a video, so even the cases without one would show a late second payment.
        Run(kVideoSeconds + 0.2);
        if (c.repeatVideoReward) {
            AdNetwork::Get().RepeatLastReward();
            Run(0.2);
        }
        EXPECT_EQ(Player().GetMoney() - before, c.paid);
        ExpectHandled();
    }
}

TEST_F(JobEvtWindowTest, AVideoThatBringsNoRewardPaysNothingAndTheEventStaysOnOffer) {
    struct Case {
        const char* name;
        const char* mode;
        bool skip;
        bool closeDuringVideo;
    };
    const Case cases[] = {
        {"no video to be had", "nofill", false, false},
        {"the video left before its end", "fill", true, false},
        {"the window closed under the video", "fill", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshEngine();
        // Set in every round, because the first case asks for no videos and the later ones need
        // them. It comes before LoadVideos, which has to work under the chosen mode.
        AppEnvironment::Get().settings.Set("/ads/mode", c.mode);
        Work().JobEvtShowed().clear();
        StartOffering({EventRow(41, 20002, 30, 1)});
        LoadVideos();
        const int before = Goods(20002);
        JobEvtWindow& window = OpenFromButton(41);
        ASSERT_TRUE(Tap(window, "WatchAdBtn"));
        // One second in, the video is still running, so the skip or the close below interrupts it.
        Run(1);
        if (c.skip) AdNetwork::Get().SkipPlaying();
        if (c.closeDuringVideo) WindowManager::Instance().CloseWindow(WindowType::JobEvtWindow);
        Run(kVideoSeconds);
        EXPECT_EQ(Goods(20002), before);
        EXPECT_FALSE(VideoPlaying());
        EXPECT_EQ(window.IsVisible(), !c.closeDuringVideo);
        // The event must stay both in the saved list and on its button, otherwise the player would
        // lose it to a failed video.
        EXPECT_EQ(Work().JobEvtShowed(), (std::vector<int>{41}));
        EXPECT_EQ(Buttons(), (std::vector<int>{41, 0, 0}));
        if (!window.IsVisible()) continue;
        // The window still pays when the player takes the reward after all.
        ASSERT_TRUE(Tap(window, "RewardBtn"));
        Run(0.6);
        // The plain 30, not 60: the failed video must leave neither a doubled amount nor a mark
        // that the event was paid.
        EXPECT_EQ(Goods(20002), before + 30);
        ExpectHandled();
    }
}

}  // namespace
}  // namespace quistel
