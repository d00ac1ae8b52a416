/*
 * Plays levels to their pass or fail window, presses next, again or skip, and checks where the
 * chat goes and what it costs. The fixture's helpers play a chat through its choices, reach the
 * two result windows and read the last line of the analytics file. Stamina is held by a singleton
 * and progress by the story model, so tests that play several levels in turn clear the windows and
 * refill stamina between them. A press that starts a level costs one point, and presses that start
 * nothing must cost nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Analytics.h"
#include "platform/Log.h"
#include "story/ChatSupport.h"
#include "story/FailWindow.h"
#include "story/IStoryModel.h"
#include "story/PassWindow.h"
#include "story/StartCrossBand.h"

namespace quistel::test {
namespace {

// Where the chat goes from the pass and fail windows: through the callbacks those windows
// were given, with and without stamina.
class ChatContinueTest : public ChatFixture {
  protected:
    IStoryModel& Story() { return *Game().GetModel<IStoryModel>(); }
    static int Stamina() { return StrengthGOSc::Instance().CurrStrenNum; }
    static void SetStamina(int points) { StrengthGOSc::Instance().CurrStrenNum = points; }

    // Plays an open chat to its end, taking the given option at each choice, and lets the
    // result window open.
    static void PlayToResult(Chat& chat, const std::vector<int>& options) {
        // Waits for a choice before each option, because an option given once the choice is over
        // is ignored. An empty list runs straight on to the result, as for level 101-1. Either
        // result ends the wait, so a caller that needs a certain one must check the state.
        for (int option : options) {
            RunToChoice(chat);
            chat.ChooseOption(option);
        }
        RunUntil([&] {
            return chat.GetState() == Chat::State::Passed || chat.GetState() == Chat::State::Failed;
        });
    }
    static PassWindow& Pass() { return *Window<PassWindow>(WindowType::PassWindow); }
    static FailWindow& Fail() { return *Window<FailWindow>(WindowType::FailWindow); }

    static std::vector<std::string> AnalyticsLines() {
        std::ifstream in(Analytics::File());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool LastEventIs(const std::string& name, const std::string& value) {
        // Name and value are searched with their quotes, so "1-2" is not found inside "11-2". The
        // last line alone counts, and a missing or empty file gives false.
        const auto lines = AnalyticsLines();
        return !lines.empty() && lines.back().find("\"" + name + "\"") != std::string::npos &&
               lines.back().find("\"" + value + "\"") != std::string::npos;
    }
};

TEST_F(ChatContinueTest, NextStartsTheChaptersNextLevelForOnePoint) {
    Chat& chat = Open(1, 1);
    PlayToResult(chat, {0, 0});
    ASSERT_EQ(chat.GetState(), Chat::State::Passed);
    ASSERT_TRUE(Pass().NextLevelEvent);
    Pass().NextLevelEvent();
    EXPECT_EQ(Stamina(), 4);
    EXPECT_EQ(chat.Belong(), 1);
    EXPECT_EQ(chat.Part(), 2);
    EXPECT_EQ(chat.ChatIndex(), 10201);
    EXPECT_EQ(Rows(chat), 0);
    EXPECT_EQ(chat.startCrossBand->textMsg->Text(), "目标：听听建议");
    EXPECT_TRUE(LastEventIs("StartLevel", "1-2"));
    // Level 1-2 has no chapter card, so its first line is due after the first-line delay alone;
    // two frames of slack let it land.
    Run(ChatPace::FirstLineSeconds(ChatPace::Speed::Normal) + 2 * kFrame);
    ASSERT_EQ(Rows(chat), 1);
    EXPECT_EQ(LastRow(chat).SomeText, "进来坐吧");
}

TEST_F(ChatContinueTest, WithNoStaminaNextAgainAndSkipOpenTheWatchAdWindowAndStartNothing) {
    struct Case {
        const char* name;
        int chapter;
        int part;
        std::vector<int> options;
        // The lambdas below capture nothing, so they convert to this plain function pointer, and
        // each looks up its window at the moment of the press.
        void (*press)(Chat&);
    };
    const Case cases[] = {
        {"next", 1, 1, {0, 0}, [](Chat&) { Pass().NextLevelEvent(); }},
        {"again after a pass", 1, 1, {0, 0}, [](Chat&) { Pass().AgainEventDelegate(false); }},
        {"again after a fail", 101, 1, {}, [](Chat&) { Fail().AgainEvent(0); }},
        {"skip", 101, 1, {}, [](Chat& chat) { chat.SkipEvent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager::Instance().HideAllWindow(ScenesType::Lobby, true);
        Run(0.6);
        // Stamina is 5 while the level is played and drops to 0 just before the press, so the
        // press alone meets the shortage.
        SetStamina(5);
        Chat& chat = Open(c.chapter, c.part);
        PlayToResult(chat, c.options);
        const Chat::State ended = chat.GetState();
        const int rows = Rows(chat);
        SetStamina(0);
        c.press(chat);
        EXPECT_TRUE(Showing(WindowType::WatchAdWindow));
        EXPECT_EQ(Stamina(), 0);
        EXPECT_EQ(chat.GetState(), ended);
        EXPECT_EQ(chat.Belong(), c.chapter);
        EXPECT_EQ(Rows(chat), rows);
        // A level started by mistake would show its first line only after a delay, so the rows are
        // counted again two seconds later.
        Run(2);
        EXPECT_EQ(Rows(chat), rows) << "no line routine was started";
    }
    // The skip stays recorded even though nothing could start.
    const auto* skipped = Story().GetOneChapterDict("101").PassPart.find("1");
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(*skipped, 1);
}

TEST_F(ChatContinueTest, AgainReplaysTheLevelJustPlayed) {
    struct Case {
        const char* name;
        int chapter;
        int part;
        std::vector<int> options;
        bool fromPass;
        // A chapter's first level opens with its card again.
        Chat::State restarted;
    };
    // The last level of chapter 1 passed: chapter 2 is now open and current, and again still
    // replays the level that was passed.
    for (const Case& c : {Case{"fail", 101, 1, {}, false, Chat::State::Card},
                          Case{"last level of a chapter", 1, 2, {0}, true, Chat::State::Waiting}}) {
        SCOPED_TRACE(c.name);
        WindowManager::Instance().HideAllWindow(ScenesType::Lobby, true);
        Run(0.6);
        SetStamina(5);
        Chat& chat = Open(c.chapter, c.part);
        PlayToResult(chat, c.options);
        if (c.fromPass) {
            EXPECT_EQ(Story().GetChapterIndex(), 2);
            Pass().AgainEventDelegate(false);
        } else {
            Fail().AgainEvent(0);
        }
        EXPECT_EQ(Stamina(), 4);
        EXPECT_EQ(chat.Belong(), c.chapter);
        EXPECT_EQ(chat.Part(), c.part);
        // The level's StoryId is its first line, so the chat stands at the start again and not
        // where the result left it.
        EXPECT_EQ(chat.ChatIndex(), Level(c.chapter, c.part).StoryId);
        EXPECT_EQ(Rows(chat), 0);
        EXPECT_EQ(chat.GetState(), c.restarted);
    }
}

TEST_F(ChatContinueTest, SkippingTheLastLevelOpensTheNextMainChapterAndKeepsThePictures) {
    Chat& chat = Open(1, 2);
    // Option 1 ends level 1-2 in a fail, where option 0 passes it. The skip then stores rating 1
    // for part 2.
    PlayToResult(chat, {1});
    ASSERT_EQ(chat.GetState(), Chat::State::Failed);
    ASSERT_TRUE(Fail().SkipEvent);
    chat.SkipEvent();

    const auto* skipped = Story().GetOneChapterDict("1").PassPart.find("2");
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(*skipped, 1);
    EXPECT_EQ(Story().GetChapterIndex(), 2);
    EXPECT_EQ(Stamina(), 4);
    EXPECT_EQ(chat.Belong(), 2);
    EXPECT_EQ(chat.Part(), 1);
    // The name changes with the set-up itself, while the card is still up; the picture waits for
    // the first line.
    EXPECT_EQ(chat.girlName->Text(), "顾辰");
    // The next chapter opens with its card, and its goal follows.
    EXPECT_EQ(chat.GetState(), Chat::State::Card);
    RunPastCard(chat);
    EXPECT_EQ(chat.startCrossBand->textMsg->Text(), "目标：认识同事");
    // The lighter set-up keeps the last level's background and header picture ...
    EXPECT_EQ(chat.bgIcon->picture, "bg_room");
    EXPECT_EQ(chat.girlIcon->picture, "head_a");
    // ... until the new character speaks.
    Run(ChatPace::FirstLineSeconds(ChatPace::Speed::Normal) + 2 * kFrame);
    ASSERT_EQ(Rows(chat), 1);
    EXPECT_EQ(chat.girlIcon->picture, "head_b");
    EXPECT_EQ(chat.bgIcon->picture, "bg_room");
}

TEST_F(ChatContinueTest,
       SkippingTheLastLevelOfTheLastMainChapterUnlocksNothingAndReplaysItsJumpToLevel) {
    // Chapter 3 is made current before the chat opens, so the check after the skip shows that the
    // index did not move beyond it.
    Story().SetChapterIndex(3);
    Chat& chat = Open(3, 1);
    PlayToResult(chat, {});
    ASSERT_EQ(chat.GetState(), Chat::State::Failed);
    chat.SkipEvent();
    EXPECT_EQ(Story().GetChapterIndex(), 3);
    EXPECT_EQ(Story().GetOneChapterDict("3").JumpTo, 1);
    EXPECT_EQ(chat.Belong(), 3);
    EXPECT_EQ(chat.Part(), 1);
    EXPECT_EQ(chat.ChatIndex(), 30101);
    EXPECT_EQ(Stamina(), 4);
    // A skip starts no analytics event.
    EXPECT_FALSE(LastEventIs("StartLevel", "3-1"));
}

TEST_F(ChatContinueTest, ANextLevelMissingFromTheTablesCostsNoStamina) {
    Chat& chat = Open(1, 1);
    PlayToResult(chat, {0, 0});
    // Set after the pass, so that nothing the pass stores can replace it: next now looks for a
    // part 9, which the tables lack. The chat must stay on the passed level 1-1 with all 5 points.
    Story().SetOneChapterIndex("1", "9");
    ScopedLogCapture log;
    Pass().NextLevelEvent();
    EXPECT_EQ(Stamina(), 5);
    EXPECT_EQ(chat.GetState(), Chat::State::Passed);
    EXPECT_EQ(chat.Part(), 1);
    EXPECT_TRUE(log.Contains("下一关：找不到下一关"));
}

TEST_F(ChatContinueTest, AResultWindowOutlivingTheChatCallsBackIntoNothing) {
    Chat& chat = Open(101, 1);
    PlayToResult(chat, {});
    // The reference is taken while both windows are open. Closing the chat leaves the fail window
    // alive, and its callbacks must then find no chat: no point is spent and no skip is stored.
    FailWindow& fail = Fail();
    WindowManager::Instance().CloseWindow(WindowType::ChatWindow);
    Run(0.1);
    fail.AgainEvent(0);
    fail.SkipEvent();
    EXPECT_EQ(Stamina(), 5);
    EXPECT_EQ(Story().GetOneChapterDict("101").PassPart.find("1"), nullptr);
}

}  // namespace
}  // namespace quistel::test
