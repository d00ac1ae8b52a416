/*
 * Drives the pass, fail and pop-up windows by tapping their buttons, and checks rewards, stars,
 * callbacks and the windows they lead to. SetUp lays out a temporary template folder and an ad
 * network with fixed timings. Pass and Fail then open a window with its level data, and the tests
 * set callbacks on it, tap, and run frames. Rewards are checked both in the cells and in the
 * player's stored goods. The callbacks stand in for the chat, so counting their calls shows what
 * the chat would be told.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/RewardedAdController.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/AdNetwork.h"
#include "platform/AppEnvironment.h"
#include "platform/Settings.h"
#include "story/BackChapterPageEvent.h"
#include "story/EQIQWindow.h"
#include "story/FailWindow.h"
#include "story/OutcomeFixture.h"
#include "story/OutcomeWindows.h"
#include "story/PassWindow.h"
#include "story/SetFlowerCommand.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

// The shipped outcome templates with stand-ins for the windows they lead to, so a test can
// tell that the watch-ad window opened without needing that screen.
class OutcomeWindowsTest : public test::OutcomeFixture {
protected:
    void SetUp() override {
        OutcomeFixture::SetUp();
        uiDir_ = test::MakeTempDir("quistel-outcome-ui");
        const std::filesystem::path shipped = std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "ui";
        for (const char* name : {"UIRoot", "ScreenEff", "PassWindow", "FailWindow", "EQIQWindow", "AdOverlay", "BannerTipWindow", "MaskWin"})
            if (std::filesystem::exists(shipped / (std::string(name) + ".json")))
                std::filesystem::copy_file(shipped / (std::string(name) + ".json"), uiDir_ / (std::string(name) + ".json"));
        for (const char* name : {"WatchAdWindow", "ChatWindow", "ChapterWindow", "LevelWindow"})
            std::ofstream(uiDir_ / (std::string(name) + ".json")) << R"({"rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}})";
        // The cache is cleared after the folder changes, so that templates loaded from another
        // folder are not used again.
        ResourceLoader::Get().SetGroupDir("ui", uiDir_);
        Template::ClearCache();
        RegisterOutcomeWindows();
        // An ad network that starts, fills every load after a second and plays a 2-second video.
        auto& env = AppEnvironment::Get();
        std::ofstream(env.SettingsFile()) << R"({"ads": {"appId": "quistel-test-app", "appKey": "0123456789abcdef0123456789abcdef",
            "mode": "fill", "loadSeconds": 1, "fillSeconds": 2,
            "placements": {"work_quick": "p-work", "hp_buy": "p-hp", "rand_event": "p-rand",
                           "offline_award": "p-offline", "skip_level": "p-skip"}}})";
        // The settings file has to be written before this load, and the network is reset after it
        // so that it starts under the new values.
        env.settings = Settings::Load(env.resourceRoot / "config" / "defaults.json", env.SettingsFile());
        AdNetwork::Reset();
        handle_ = Game().RegisterEvent<BackChapterPageEvent>([this](const BackChapterPageEvent&) { ++refreshes_; });
    }

    void TearDown() override {
        // The handler captures this fixture, so it is removed first, while the game it is
        // registered with is still up.
        handle_.UnRegister();
        OutcomeFixture::TearDown();
        Template::ClearCache();
        AdNetwork::Reset();
        std::filesystem::remove_all(uiDir_);
    }

    static WindowManager& Windows() { return WindowManager::Instance(); }
    static bool Visible(WindowType type) { return Windows().Find(type)->IsVisible(); }
    // Dereferences what it finds, so the window must already have been opened in the test.
    static Node& Root(WindowType type) { return *Windows().Find(type)->GetRoot(); }
    // False for a node that isn't there as well as for one hidden by itself or by a parent.
    static bool Shown(Node* node) { return node != nullptr && node->ActiveInHierarchy(); }
    // One frame, so the button rows are laid out before a tap.
    static void Settle() { Engine::Get().Step(1.0 / 60); }
    static bool Tap(Node* node) { return node != nullptr && Engine::Get().TapNode(*node); }

    // Records the pass as the chat does and opens the pass window on it.
    PassWindow& Pass(int belong, int part, int value) {
        const std::string b = std::to_string(belong), p = std::to_string(part);
        // Must be asked before the command: once the rating is recorded, the level no longer
        // counts as a first pass and its extra rewards would not be paid.
        const bool first = Story().IsOnePass(b, p);
        Game().SendCommand(SetFlowerCommand(b, p, value));
        Windows().OpenWindow(WindowType::PassWindow);
        auto* window = Windows().GetWindow<PassWindow>(WindowType::PassWindow);
        // The rating is read after the command, so it is the merged one: ending 3 followed by
        // ending 4 reaches the window as 6, not 4.
        window->SetData(ChatExtendData::From(Level(belong, part)), first, Rating(belong, part));
        Settle();
        return *window;
    }

    FailWindow& Fail(int belong, int part) {
        // Unlike Pass, this sends no command first, since a failure records no rating. SetData
        // alone tells the window which level was lost.
        Windows().OpenWindow(WindowType::FailWindow);
        auto* window = Windows().GetWindow<FailWindow>(WindowType::FailWindow);
        window->SetData(belong, part);
        Settle();
        return *window;
    }

    // The shown reward cells as "picture +count".
    static std::vector<std::string> Rewards() {
        std::vector<std::string> shown;
        Node* cells = Root(WindowType::PassWindow).Find("Reward/Cells");
        for (Node* cell : cells->Children()) {
            // Cells without a reward stay in the tree but are switched off, so the result has one
            // entry for each cell in use, in slot order.
            if (!cell->ActiveSelf()) continue;
            shown.push_back(cell->Find("Image")->GetComponent<Image>()->picture + " " +
                            cell->Find("CountText")->GetComponent<Label>()->Text());
        }
        return shown;
    }

    // Reads the switch of the first child in each star slot. ActiveSelf ignores the parents, so
    // the answer doesn't depend on whether the window itself is showing.
    static std::vector<bool> LitStars() {
        std::vector<bool> lit;
        for (const char* slot : {"1", "2", "3"})
            lit.push_back(Root(WindowType::PassWindow).Find("Reward/Star")->Find(slot)->GetChild(0)->ActiveSelf());
        return lit;
    }

    std::filesystem::path uiDir_;
    Unregister handle_;
    // Counts BackChapterPageEvent since the test started or last set it to 0.
    int refreshes_ = 0;
};

// Value 3 is one of the two endings, so it lights two stars and leaves the again button for the
// other ending. A new player owns 500 gold, which makes 1220 after the basic reward.
TEST_F(OutcomeWindowsTest, AFirstPassShowsItsStarsPaysEveryRewardAndMovesTheChapterOn) {
    Pass(1, 1, 3);

    EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Shown(Root(WindowType::PassWindow).FindDeep("ResetBtn")));
    EXPECT_EQ(Rewards(), (std::vector<std::string>{"common_icon3 +720", "sp_npc_1 +5", "sp_workdesk +2", "xwj_plant +1"}))
        << "the empty second slot shows no cell";
    EXPECT_EQ(Player().GetMoney(), 500 + kBasicGold);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    EXPECT_EQ(Bag().GetGoodsCount(30001), 2);
    EXPECT_EQ(Decorations().SmallFurnitureList(), (std::vector<int>{40001}));
    EXPECT_EQ(Buffs().GetBuffAddition(3001), 500);
    EXPECT_EQ(Story().GetOneChapterDict("1").JumpTo, 2);
    EXPECT_EQ(AnalyticsEvents().back(), "FinishLevel 1-1");
}

TEST_F(OutcomeWindowsTest, ALaterPassPaysOnlyTheBasicGoldAlsoAfterARestart) {
    Pass(1, 1, 4);
    Windows().CloseWindow(WindowType::PassWindow);
    const int gold = Player().GetMoney();
    // The restart makes the second pass depend on what was saved rather than on what is still in
    // memory.
    Restart();
    // If the gold itself were lost, the sum checked further down would say nothing about the
    // reward.
    ASSERT_EQ(Player().GetMoney(), gold);

    Pass(1, 1, 4);

    EXPECT_EQ(Rewards(), (std::vector<std::string>{"common_icon3 +720"}));
    // The decoration's buff of 500 from the first pass is too small to raise the basic gold, so it
    // is 720 again.
    EXPECT_EQ(Player().GetMoney(), gold + kBasicGold);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    EXPECT_EQ(Bag().GetGoodsCount(30001), 2);
}

TEST_F(OutcomeWindowsTest, TheLastLevelOfAChapterEndingNowhereIsNotPaidTwiceAfterARestart) {
    // No JumpTo moves at the end of the last main chapter; the first pass must still be
    // remembered, or its extra rewards come again.
    LoadingChapterConf::Instance().GroupConfigDictById.at(2)[1]->ItemId1 = 20001;
    // Index 1 is level 2-2. Restart doesn't fill the level tables again, so this extra reward is
    // still offered on the second pass.
    LoadingChapterConf::Instance().GroupConfigDictById.at(2)[1]->ItemNum1 = 5;
    Pass(2, 2, 3);
    Windows().CloseWindow(WindowType::PassWindow);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    Restart();
    Pass(2, 2, 3);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    // The one cell left is the basic gold.
    EXPECT_EQ(Rewards().size(), 1u);
}

TEST_F(OutcomeWindowsTest, BothEndingsGiveThreeStarsAndNoAgainButton) {
    Pass(1, 1, 3);
    Windows().CloseWindow(WindowType::PassWindow);
    Pass(1, 1, 4);
    // Endings 3 and 4 together are stored as 6, which gives the third star. With nothing left to
    // find, the again button goes.
    EXPECT_EQ(Rating(1, 1), 6);
    EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(Shown(Root(WindowType::PassWindow).FindDeep("ResetBtn")));
}

TEST_F(OutcomeWindowsTest, StarsAndTheBasicAmountFollowTheirRules) {
    // A skip (1) gives one star, a single ending (3 or 4) two, and both endings (6) three. The
    // value 2 also counts as three.
    for (auto [value, stars] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{4, 2}, std::pair{6, 3}, std::pair{2, 3}})
        EXPECT_EQ(PassWindow::StarCount(value), stars) << value;
    struct Case {
        float salary;
        int buff;
        int amount;
    };
    // The amounts fit 720 times the salary per second plus the whole part of buff / 86400. A buff
    // of 100000 adds 1, so 1.5 * 720 = 1080, while 86399 adds nothing. A salary of 0.001 gives
    // 0.72, which is paid as 1, and a salary of 0 pays nothing.
    for (Case c : {Case{0.5f, 100000, 1080}, Case{1.0f, 0, 720}, Case{1.0f, 86399, 720}, Case{0.0f, 0, 0}, Case{0.001f, 0, 1}}) {
        SCOPED_TRACE(c.salary);
        EXPECT_EQ(PassWindow::BasicRewardAmount(c.salary, c.buff), c.amount);
    }
    // The fixture's job pays 86400 a day, and a day has 86400 seconds.
    EXPECT_FLOAT_EQ(PassWindow::CurrJobSalaryPerSec(), 1.0f);
}

TEST_F(OutcomeWindowsTest, TheNextButtonAtAChaptersEndFollowsTheNextChapter) {
    struct Case {
        const char* name;
        int belong, part, flatLevel;
        bool nextShown, nextPressable;
        const char* label;
        int chapterIndex;
    };
    // Chapter 2 needs flat level 2. At level 1 the button still shows but can't be pressed and the
    // chapter index stays at 1. Level 1-1 can go on at flat level 0, because a step inside a
    // chapter has no such condition.
    const Case cases[] = {
        {"next chapter open", 1, 2, 2, true, true, "下一章节", 2},
        {"next chapter above the flat level", 1, 2, 1, true, false, "下一章节", 1},
        {"last main chapter", 2, 2, 9, false, false, nullptr, 1},
        {"side story", 101, 2, 9, false, false, nullptr, 1},
        {"a level with one after it", 1, 1, 0, true, true, "下一关", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case moves the index to 2, so it is set back for the ones that follow.
        Story().SetChapterIndex(1);
        Story().AddNpcFbStory(101);
        // The level has to be set before Pass, since the window settles its next button when it
        // gets its data.
        Player().SetLevel(c.flatLevel);
        Pass(c.belong, c.part, 3);
        Node& root = Root(WindowType::PassWindow);
        Node* next = root.FindDeep("NextBtn");
        EXPECT_EQ(Shown(next), c.nextShown);
        if (c.nextShown) {
            EXPECT_EQ(next->GetComponent<Button>()->interactable, c.nextPressable);
            EXPECT_EQ(next->GetChild(0)->GetComponent<Label>()->Text(), c.label);
        }
        // The chapters in these tables have two levels, so part 2 is the end.
        const bool chapterEnd = c.part == 2;
        EXPECT_EQ(root.Find("TitleBgImage/TitleImage")->GetComponent<Image>()->picture,
                  chapterEnd ? "guanqia_zi1" : "");
        EXPECT_EQ(Story().GetChapterIndex(), c.chapterIndex);
        Windows().CloseWindow(WindowType::PassWindow);
    }
}

TEST_F(OutcomeWindowsTest, NextAndAgainCallTheChatOnceOrOfferStaminaWhenThereIsNone) {
    for (const char* button : {"NextBtn", "ResetBtn"}) {
        SCOPED_TRACE(button);
        int next = 0, again = 0;
        // The second round passes with the same ending, so the rating stays 3 and the again button
        // is still there to tap.
        PassWindow& window = Pass(1, 1, 3);
        window.NextLevelEvent = [&] { ++next; };
        window.AgainEventDelegate = [&](bool special) {
            EXPECT_FALSE(special);
            ++again;
        };
        Player().SetStrength(0);
        Tap(Root(WindowType::PassWindow).FindDeep(button));
        EXPECT_TRUE(Visible(WindowType::WatchAdWindow));
        EXPECT_TRUE(Visible(WindowType::PassWindow)) << "the window waits for stamina";
        EXPECT_EQ(next + again, 0);
        // The stamina window is closed so that the second tap goes to the pass window again.
        Windows().CloseWindow(WindowType::WatchAdWindow);

        Player().SetStrength(1);
        Tap(Root(WindowType::PassWindow).FindDeep(button));
        EXPECT_FALSE(Visible(WindowType::PassWindow));
        // The tapped button's callback runs exactly once over both taps, and the other one not at
        // all.
        EXPECT_EQ(next, std::string(button) == "NextBtn" ? 1 : 0);
        EXPECT_EQ(again, std::string(button) == "ResetBtn" ? 1 : 0);
    }
}

TEST_F(OutcomeWindowsTest, HomeClosesTheStoryScreensAndRefreshesTheLists) {
    for (WindowType result : {WindowType::PassWindow, WindowType::FailWindow}) {
        SCOPED_TRACE(WindowTypeName(result));
        // Both rounds share the fixture's counter, so it starts again from 0 for each result
        // window.
        refreshes_ = 0;
        for (WindowType type : {WindowType::ChapterWindow, WindowType::LevelWindow, WindowType::ChatWindow})
            Windows().OpenWindow(type);
        // Lets the three story screens finish opening before the result comes up over them.
        Run(2);
        if (result == WindowType::PassWindow) Pass(1, 1, 3);
        else Fail(1, 1);
        Tap(Root(result).FindDeep(result == WindowType::PassWindow ? "HomeBtn" : "BackHomeBtn"));
        for (WindowType type : {WindowType::ChapterWindow, WindowType::LevelWindow, WindowType::ChatWindow, result})
            EXPECT_FALSE(Visible(type)) << WindowTypeName(type);
        EXPECT_EQ(refreshes_, 1);
    }
}

TEST_F(OutcomeWindowsTest, TheSkipButtonIsHiddenWhereASkipLeadsNowhere) {
    Story().AddNpcFbStory(101);
    struct Case {
        int belong, part;
        bool shown;
    };
    // Level 1-2 keeps the button because chapter 2 follows it. After 2-2 no main chapter is left,
    // and 101-2 ends a side story.
    for (Case c : {Case{1, 1, true}, Case{1, 2, true}, Case{2, 2, false}, Case{101, 1, true}, Case{101, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.belong) + "-" + std::to_string(c.part));
        Fail(c.belong, c.part);
        EXPECT_EQ(Shown(Root(WindowType::FailWindow).FindDeep("SkipBtn")), c.shown);
        EXPECT_EQ(AnalyticsEvents().back(), "FailLevel " + std::to_string(c.belong) + "-" + std::to_string(c.part));
        Windows().CloseWindow(WindowType::FailWindow);
    }
}

TEST_F(OutcomeWindowsTest, TheSkipPaysOncePerVideoEvenWhenTheRewardIsReportedAgain) {
    // Asking for the controller before the wait has it in place while the placements load, which
    // takes one second in the test settings.
    RewardedAdController::Instance();
    Run(3);  // the network starts and loads its placements
    int skips = 0, again = 0;
    FailWindow& window = Fail(1, 1);
    window.SkipEvent = [&] { ++skips; };
    window.AgainEvent = [&](int) { ++again; };

    // Without stamina the skip offers the stamina window and starts no video.
    Player().SetStrength(0);
    Tap(Root(WindowType::FailWindow).FindDeep("SkipBtn"));
    EXPECT_TRUE(Visible(WindowType::WatchAdWindow));
    EXPECT_FALSE(AdNetwork::Get().IsPlaying());
    Windows().CloseWindow(WindowType::WatchAdWindow);

    Player().SetStrength(2);
    Tap(Root(WindowType::FailWindow).FindDeep("SkipBtn"));
    EXPECT_TRUE(AdNetwork::Get().IsPlaying());
    EXPECT_EQ(skips, 0) << "nothing is paid before the video's reward";
    // Ten seconds are well over the 2-second video, so its reward has arrived by now.
    Run(10);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(Visible(WindowType::FailWindow));

    AdNetwork::Get().RepeatLastReward();
    Run(1);
    EXPECT_EQ(skips, 1) << "a reward reported twice skips once";
    // A skip doesn't also ask for a replay.
    EXPECT_EQ(again, 0);
}

TEST_F(OutcomeWindowsTest, AVideoRewardArrivingAfterTheWindowClosedSkipsNothing) {
    RewardedAdController::Instance();
    Run(3);
    int skips = 0;
    FailWindow& window = Fail(1, 1);
    window.SkipEvent = [&] { ++skips; };
    Tap(Root(WindowType::FailWindow).FindDeep("SkipBtn"));
    ASSERT_TRUE(AdNetwork::Get().IsPlaying());
    // The window closes while the video is playing, so the reward comes in with no window left to
    // claim it. The tap itself went through on the fixture's 5 points of stamina.
    Windows().CloseWindow(WindowType::FailWindow);
    Run(10);
    EXPECT_EQ(skips, 0);

    // The next failure's window pays for its own video.
    FailWindow& reopened = Fail(1, 2);
    reopened.SkipEvent = [&] { ++skips; };
    Tap(Root(WindowType::FailWindow).FindDeep("SkipBtn"));
    Run(10);
    // The counter is shared with the first window, so 1 means that the second video paid and the
    // first one still did not.
    EXPECT_EQ(skips, 1);
}

TEST_F(OutcomeWindowsTest, AgainFromTheFailWindowPassesZero) {
    std::vector<int> specials;
    FailWindow& window = Fail(1, 1);
    window.AgainEvent = [&](int special) { specials.push_back(special); };
    Tap(Root(WindowType::FailWindow).FindDeep("ResetBtn"));
    // Comparing the whole list checks the argument and also that the callback ran just once.
    EXPECT_EQ(specials, (std::vector<int>{0}));
    EXPECT_FALSE(Visible(WindowType::FailWindow));
}

TEST_F(OutcomeWindowsTest, ThePopUpShowsItsPictureAndNumberRisesAndGoes) {
    struct Case {
        int icon;
        const char* number;
        const char* picture;
        const char* text;
    };
    // Icon 1 shows +1 whatever number it is given, as the case with 5 shows. Icons 2 and 3 show
    // the number passed in.
    const Case cases[] = {
        {2, "1", "icon_zs", "+1"}, {1, "1", "icon_qs", "+1"}, {3, "6", "common_icon2", "+6"},
        {1, "5", "icon_qs", "+1"}, {2, "3", "icon_zs", "+3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.icon) + " " + c.number);
        UIRoot::Init();
        EQIQWindow* popup = EQIQWindow::Show(UIRoot::GetNoticeStation(), c.icon, c.number);
        ASSERT_NE(popup, nullptr);
        // A weak pointer lets the test watch the node go without keeping it alive.
        std::weak_ptr<Node> node = popup->GetNode().SharedFromThis();
        EXPECT_EQ(popup->GetNode().Find("icon")->GetComponent<Image>()->picture, c.picture);
        EXPECT_EQ(popup->GetNode().Find("Txt")->GetComponent<Label>()->Text(), c.text);
        Run(1.0);
        ASSERT_FALSE(node.expired());
        EXPECT_GT(node.lock()->position.y, 30.0f);
        EXPECT_FLOAT_EQ(node.lock()->opacity, 1.0f) << "the fade starts after a second";
        Run(0.3);
        // Either the node is freed or it is marked destroyed while something still holds it.
        // Asking expired() first keeps lock() from giving null here.
        EXPECT_TRUE(node.expired() || node.lock()->IsDestroyed());
    }
}

}  // namespace
}  // namespace quistel
