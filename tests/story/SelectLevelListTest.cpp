/*
 * Checks the level list of a chapter: what its cells show for a progress record, what a tap on a
 * level costs or says, and when the chapter button wears its dot. The controller is handed the
 * chapter's levels and a pointer to the model's own record, so progress is written there first and
 * the list is then opened or told to refresh. Starting a level touches the stamina service, the
 * save, the chat window and the analytics file. The tests read several of these together, because
 * a start that does not come off must leave no trace in them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/widgets/ScrollList.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "story/BackChapterPageEvent.h"
#include "story/Chat.h"
#include "story/ChatWindow.h"
#include "story/ChapterWindow.h"
#include "story/ChooseLvlBtnSc.h"
#include "story/LevelCellView.h"
#include "story/LevelScrollerController.h"
#include "story/LevelWindow.h"
#include "story/SelectFixture.h"
#include "progress/ITaskModel.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/RedPointSc.h"
#include "ui/WindowFactory.h"

namespace quistel {
namespace {

class SelectLevelListTest : public test::SelectFixture {
protected:
    // Chapter 2's level list as the chapter card opens it.
    LevelScrollerController& OpenLevels(int chapter = 2) {
        WindowManager::Instance().OpenWindow(WindowType::LevelWindow);
        auto* window = WindowManager::Instance().GetWindow<LevelWindow>(WindowType::LevelWindow);
        auto* controller = window->Controller();
        // The data goes in before the frames run, so the list is filled by the time the window has
        // come in. Passing the address of the live record lets a later Pass reach an open list,
        // which then needs just the event to redraw.
        controller->SetData(LoadingChapterConf::Instance().GroupConfigDictById.at(chapter),
                            "第" + std::to_string(chapter) + "章",
                            &Story().GetOneChapterDict(std::to_string(chapter)));
        Run(1.2);
        EXPECT_TRUE(IsOpen(WindowType::LevelWindow));
        return *controller;
    }

    // The index is the position in the list from 0, not the part number: cell 0 of chapter 2 is
    // level 2-1.
    static Node& Cell(LevelScrollerController& list, int index) {
        Node* view = list.scroller->ViewAt(index);
        EXPECT_NE(view, nullptr) << "no view for level " << index;
        return *view;
    }

    static int FlowersShown(Node& cell) {
        int shown = 0;
        // Looks at each flower's own flag, so the count does not depend on whether the card around
        // it is shown.
        for (Node* flower : cell.Find("Card/Flowers")->Children()) shown += flower->ActiveSelf() ? 1 : 0;
        return shown;
    }

    static std::vector<std::string> AnalyticsEvents() {
        std::vector<std::string> events;
        std::ifstream in(Analytics::File());
        std::string line;
        while (std::getline(in, line)) {
            // With exceptions off, a line that cannot be parsed comes back as a discarded value,
            // which is not an object and is skipped. A file that does not exist gives an empty
            // list, which the tests read as no level started.
            auto json = nlohmann::json::parse(line, nullptr, false);
            if (json.is_object())
                events.push_back(json["event"].get<std::string>() + " " + json["value"].get<std::string>());
        }
        return events;
    }
};

// Rating 6 gives three flowers and rating 1 gives one. The third level is open but not yet played,
// and the fourth is the first locked one.
TEST_F(SelectLevelListTest, LevelsShowTheirNumberNameFlowersAndLocks) {
    Pass(2, 1, 6);
    Pass(2, 2, 1);
    ASSERT_EQ(Story().GetOneChapterDict("2").Index, 2);
    LevelScrollerController& list = OpenLevels();
    ASSERT_EQ(list._data.size(), 10u);
    struct Want {
        int flowers;
        bool locked;
    };
    // Index 2 opens the levels at positions 0, 1 and 2.
    const Want wants[] = {{3, false}, {1, false}, {0, false}, {0, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Node& cell = Cell(list, i);
        EXPECT_EQ(Text(&cell, "Card/Index/Text"), "2-" + std::to_string(i + 1));
        EXPECT_EQ(Text(&cell, "Card/Name"), "关卡20" + std::to_string(i + 1));
        EXPECT_EQ(FlowersShown(cell), wants[i].flowers);
        EXPECT_EQ(Shown(&cell, "Card/LockBox"), wants[i].locked);
        // The flag in the data and the lock on the cell are checked apart, since either could go
        // stale without the other.
        EXPECT_EQ(list._data[static_cast<std::size_t>(i)].IsUnlock, !wants[i].locked);
    }
    EXPECT_EQ(list.titleText->Text(), "第2章");
}

TEST_F(SelectLevelListTest, TheListScrollsToTheLevelThePlayerIsAt) {
    auto& record = Story().GetOneChapterDict("2");
    record.Index = 8;
    record.JumpTo = 9;
    // Opens the window by hand because OpenLevels runs 1.2 s, and by then the scroll is over. Here
    // the same 1.2 s is split into 0.55, 0.05 and 0.6 to catch the list in motion.
    WindowManager::Instance().OpenWindow(WindowType::LevelWindow);
    auto* list = WindowManager::Instance().GetWindow<LevelWindow>(WindowType::LevelWindow)->Controller();
    list->SetData(LoadingChapterConf::Instance().GroupConfigDictById.at(2), "第2章", &record);
    Run(0.55);
    ScrollList& scroller = *list->scroller;
    // The ninth level sits at position 8. Its start is capped at the furthest the list can scroll,
    // as a cell near the end cannot be brought to the top.
    const float target = std::min(scroller.CellStart(8), scroller.MaxScrollPosition());
    // With a target of 0 there would be no position strictly between start and target to check
    // below.
    ASSERT_GT(target, 0);
    // Under way, eased, and there after half a second.
    Run(0.05);
    EXPECT_GT(scroller.ScrollPosition(), 0);
    EXPECT_LT(scroller.ScrollPosition(), target);
    Run(0.6);
    EXPECT_NEAR(scroller.ScrollPosition(), target, 0.5);
}

TEST_F(SelectLevelListTest, AnOpenLevelCostsOnePointAndStartsItsChat) {
    SetStamina(5);
    LevelScrollerController& list = OpenLevels();
    ASSERT_TRUE(Engine::Get().TapNode(*Cell(list, 0).Find("Card/StartBtn")));
    // Checked before any frame runs: the point goes at the tap, 5 to 4, in the service and the
    // save alike, not when the chat appears.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 4);
    EXPECT_EQ(Player().GetStrength(), 4);
    Run(0.6);
    auto* chatWindow = WindowManager::Instance().GetWindow<ChatWindow>(WindowType::ChatWindow);
    ASSERT_TRUE(IsOpen(WindowType::ChatWindow));
    Chat* chat = chatWindow->GetChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->Belong(), 2);
    EXPECT_EQ(chat->Part(), 1);
    EXPECT_EQ(chat->ExtendData().StoryId, Level(2, 1).StoryId);
    EXPECT_FALSE(IsOpen(WindowType::WatchAdWindow));
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"StartLevel 2-1"}));
}

// The chat comes in behind its cover, during which the list still takes taps: a second tap
// (on the same level or another) must neither cost a point, nor change the level, nor be
// recorded as a second start.
TEST_F(SelectLevelListTest, ASecondTapWhileTheChatComesInCostsNothing) {
    SetStamina(5);
    LevelScrollerController& list = OpenLevels();
    ASSERT_TRUE(Engine::Get().TapNode(*Cell(list, 0).Find("Card/StartBtn")));
    // A single frame puts the second tap well inside the time the chat needs to come in. Whether
    // that tap hits anything is left open; the checks below look at its effects.
    Engine::Get().Step(1.0 / 60);
    Engine::Get().TapNode(*Cell(list, 0).Find("Card/StartBtn"));
    Run(0.6);
    EXPECT_EQ(Player().GetStrength(), 4);
    ASSERT_TRUE(IsOpen(WindowType::ChatWindow));
    auto* chatWindow = WindowManager::Instance().GetWindow<ChatWindow>(WindowType::ChatWindow);
    EXPECT_EQ(chatWindow->GetChat()->Part(), 1);
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"StartLevel 2-1"}));
}

TEST_F(SelectLevelListTest, WithoutStaminaTheVideoWindowOpensInsteadOfTheChat) {
    SetStamina(0);
    LevelScrollerController& list = OpenLevels();
    // Capture starts after the list is open, so the message must come from the tap.
    ScopedLogCapture log;
    ASSERT_TRUE(Engine::Get().TapNode(*Cell(list, 0).Find("Card/StartBtn")));
    Run(1.2);
    EXPECT_TRUE(log.Sink().Contains("体力不足"));
    EXPECT_TRUE(IsOpen(WindowType::WatchAdWindow));
    EXPECT_FALSE(IsOpen(WindowType::ChatWindow));
    // The refused start must not push the figure below zero.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 0);
    EXPECT_EQ(Player().GetStrength(), 0);
    EXPECT_TRUE(AnalyticsEvents().empty()) << "no level started";
}

TEST_F(SelectLevelListTest, AChatThatCannotOpenGivesThePointBack) {
    // A plain BaseWindow is not a ChatWindow, so the start finds no chat to fill. It has to be
    // registered before the tap that opens the window.
    WindowFactory::Register(WindowType::ChatWindow, [] { return std::make_shared<BaseWindow>(); });
    SetStamina(5);
    LevelScrollerController& list = OpenLevels();
    ScopedLogCapture log;
    ASSERT_TRUE(Engine::Get().TapNode(*Cell(list, 0).Find("Card/StartBtn")));
    // Only the balance after the tap is compared, 5 in both places, so a point taken and returned
    // within the tap passes.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 5);
    EXPECT_EQ(Player().GetStrength(), 5);
    EXPECT_TRUE(log.Contains("聊天窗口无法打开，关卡 2-1 未开始"));
    EXPECT_TRUE(AnalyticsEvents().empty()) << "no level started";
}

// The lock covers a locked level's card, start button and all, and a tap on it names the
// level that opens it.
TEST_F(SelectLevelListTest, TheLockCoversALockedLevelAndSaysWhichLevelOpensIt) {
    // There are points to spare, so if no chat opens below, the lock is the reason and not a lack
    // of stamina.
    SetStamina(5);
    // One passed level sets Index to 1 and opens positions 0 and 1. Position 2, level 2-3, is then
    // the first locked one and names 2-2.
    Pass(2, 1, 3);
    LevelScrollerController& list = OpenLevels();
    struct Case {
        int index;
        const char* where;
        const char* tip;
    };
    for (const Case c :
         {Case{2, "Card/StartBtn", "通关2-2后解锁"}, Case{3, "Card/Name", "通关2-3后解锁"}}) {
        SCOPED_TRACE(c.tip);
        Node& locked = Cell(list, c.index);
        ASSERT_TRUE(Shown(&locked, "Card/LockBox"));
        Engine::Get().TapNode(*locked.Find(c.where));
        Run(0.1);
        const auto banners = CommonUI::Banners();
        ASSERT_FALSE(banners.empty());
        // Takes the newest banner, as the one from the case before may still be up.
        EXPECT_EQ(banners.back()->Message(), c.tip);
    }
    // Gives a chat started by mistake the time to come in before the checks that nothing happened.
    Run(1.2);
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 5);
    EXPECT_FALSE(IsOpen(WindowType::ChatWindow));
    EXPECT_TRUE(AnalyticsEvents().empty());
}

// A locked level names the level before it in its chapter's list, whatever the numbers say;
// a record whose count of open levels is below zero still opens the first level.
TEST_F(SelectLevelListTest, ALockedLevelNamesTheLevelBeforeItInTheList) {
    struct Case {
        const char* what;
        std::vector<int> parts;
        int index;
        std::vector<const char*> tips;  // per level, "" for an open one
    };
    // Out of order, {2, 1, 5} with Index 1 opens positions 0 and 1, and the third level names part
    // 1, which stands before it, not 5 - 1 = 4. With gaps, part 10 names 4 and not 9. An Index of
    // -1 behaves like 0: the first level is open and the second locked.
    const Case cases[] = {
        {"numbers with gaps",
         {1, 3, 4, 10},
         0,
         {"", "通关2-1后解锁", "通关2-3后解锁", "通关2-4后解锁"}},
        {"numbers out of order", {2, 1, 5}, 1, {"", "", "通关2-1后解锁"}},
        {"a record below zero", {1, 2}, -1, {"", "通关2-1后解锁"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        ScopedLogCapture log;
        LevelList levels;
        for (int part : c.parts) {
            // Copies the fixture's level before changing its number, so the shared tables keep
            // theirs for the next case.
            auto level = std::make_shared<GroupConfig>(Level(2, 1));
            level->Part = part;
            level->Id = 200 + part;
            levels.push_back(level);
        }
        auto& record = Story().GetOneChapterDict("2");
        record.Index = c.index;
        WindowManager::Instance().OpenWindow(WindowType::LevelWindow);
        auto* controller =
            WindowManager::Instance().GetWindow<LevelWindow>(WindowType::LevelWindow)->Controller();
        controller->SetData(levels, "第2章", &record);
        Run(1.2);
        for (std::size_t i = 0; i < c.tips.size(); ++i) {
            SCOPED_TRACE(i);
            Node& cell = Cell(*controller, static_cast<int>(i));
            const std::string tip = c.tips[i];
            // An empty tip stands for an open level, so one column states both the lock and its
            // text.
            ASSERT_EQ(Shown(&cell, "Card/LockBox"), !tip.empty());
            if (tip.empty()) continue;
            Engine::Get().TapNode(*cell.Find("Card/LockBox"));
            Run(0.1);
            ASSERT_FALSE(CommonUI::Banners().empty());
            EXPECT_EQ(CommonUI::Banners().back()->Message(), tip);
        }
        // Compared both ways: the message about the record must appear for the negative count and
        // must be absent for the valid ones.
        EXPECT_EQ(log.Contains("章节 2 的进度记录"), c.index < 0);
    }
}

TEST_F(SelectLevelListTest, ComingBackFromAChatShowsTheNewFlowersAndLocks) {
    LevelScrollerController& list = OpenLevels();
    ASSERT_TRUE(Shown(&Cell(list, 1), "Card/LockBox"));
    // Rating 4 gives two flowers, and the first pass raises Index from 0 to 1, which opens
    // position 1 and leaves position 2 locked.
    Pass(2, 1, 4);
    Game().SendEvent(BackChapterPageEvent{});
    // No frames run after the event, so the cells must be up to date by the time SendEvent
    // returns.
    EXPECT_EQ(FlowersShown(Cell(list, 0)), 2);
    EXPECT_FALSE(Shown(&Cell(list, 1), "Card/LockBox"));
    EXPECT_TRUE(Shown(&Cell(list, 2), "Card/LockBox"));
}

TEST_F(SelectLevelListTest, TheChapterButtonWearsADotWhileAChapterGoalCanBeClaimed) {
    Node* button = Engine::Get().SceneRoot().AddChild("ChooseLvlBtn");
    auto* sc = button->AddComponent<ChooseLvlBtnSc>();
    auto dot = [&] { return RedPointSc::Instance().RedPointOf(*button) != nullptr; };
    // A reference into the task model: assigning to it below changes which goals count as claimed.
    auto& rewarded = Game().GetModel<ITaskModel>()->MainTskRewardedIds();

    // No chapter records at all: the button is left as it is.
    RedPointSc::Instance().ShowRedPoint(*button);
    Run(0.1);
    EXPECT_EQ(ChooseLvlBtnSc::Ins, sc);
    EXPECT_TRUE(dot());
    // The dot was put up by hand and survived the button's start. Now it is taken down, and
    // UpdateRed must not bring it back, so without records neither state is touched.
    RedPointSc::Instance().HideRedPoint(*button);
    sc->UpdateRed();
    EXPECT_FALSE(dot());

    // Rating 3 is two flowers, one short of the first goal; rating 6 is three and meets it. Two
    // sixes make 6 and meet both goals. The dot shows while some reached goal's id is missing from
    // the claimed list.
    struct Case {
        const char* name;
        std::vector<int> ratings;
        std::vector<int> claimed;
        bool shown;
    };
    // Goals: 3 flowers in chapter 2 (task 1), 6 flowers in chapter 2 (task 2).
    const Case cases[] = {
        {"2 flowers", {3}, {}, false},
        {"3 flowers", {6}, {}, true},
        {"first goal claimed", {6}, {1}, false},
        {"second goal reached", {6, 6}, {1}, true},
        {"both claimed", {6, 6}, {1, 2}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flowers from the case before would otherwise count towards this one's goals.
        Story().Chapter().erase("2");
        for (std::size_t i = 0; i < c.ratings.size(); ++i) Pass(2, static_cast<int>(i) + 1, c.ratings[i]);
        rewarded = c.claimed;
        sc->UpdateRed();
        EXPECT_EQ(dot(), c.shown);
    }

    // Hiding the chapter window brings the dot up to date.
    Story().Chapter().erase("2");
    Pass(2, 1, 6);
    rewarded.clear();
    Open(WindowType::ChapterWindow);
    // The goal has been reached again, but opening the window does not refresh the button, so the
    // dot is still off from the last case.
    EXPECT_FALSE(dot());
    WindowManager::Instance().CloseWindow(WindowType::ChapterWindow);
    // Closing is what triggers the update, and it takes effect without another frame.
    EXPECT_TRUE(dot());
}

}  // namespace
}  // namespace quistel
