/*
 * Covers what the player controls or sees besides plain lines: reading pace, taps that hurry the
 * chat, the chapter card, narration rows and the question asked before a level is left. Tests
 * measure engine time around a tap or a state change and compare it with the pace and delay
 * constants. The chosen speed passes through the preferences file, so tests that need it read
 * afresh drop the cached preferences first. Leaving is checked by playing a level to a given
 * stage, pressing back and following the question to stay and then to leave.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "story/BackChapterPageEvent.h"
#include "story/ChapterTitleCard.h"
#include "story/ChatPace.h"
#include "story/ChatSupport.h"
#include "story/IStoryModel.h"
#include "story/StartCrossBand.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

using CellTypes = ChatCellData::CellTypes;
using Speed = ChatPace::Speed;

// How the chat reads: its pace and the taps that hurry it, narration rows, the chapter card
// and the question before leaving a level half played.
class ChatReadingTest : public ChatFixture {
  protected:
    static Node& List(const Chat& chat) { return *Root(chat).Find(Chat::Paths::kList); }
    static Node* At(const Chat& chat, const char* path) { return Root(chat).Find(path); }
    // A path the template lacks gives "(missing)" instead of a null access, so the comparison
    // fails with a readable text.
    static std::string TextAt(const Chat& chat, const char* path) {
        Node* node = At(chat, path);
        return node != nullptr ? node->GetComponent<Label>()->Text() : "(missing)";
    }
    // This name hides the fixture's Window template throughout the class, so the template has to
    // be called with its ChatFixture qualifier.
    static ChatWindow& Window() { return *ChatFixture::Window<ChatWindow>(WindowType::ChatWindow); }
    std::filesystem::path PreferencesFile() const { return env_.DataDir() / "preferences.json"; }
    // What a new run of the game reads from the preferences file.
    static void ForgetPreferences() { Preferences::ResetDefault(); }
};

TEST_F(ChatReadingTest, ReadingTimeGrowsWithTheRowWithinBoundsAndScalesWithTheSpeed) {
    struct Case {
        const char* text;
        Speed speed;
        double seconds;
    };
    // The cases fit 0.3 seconds plus 0.07 a character, held between 0.6 and 2.5 and then scaled by
    // 1.5 for slow or 0.6 for fast. Ten characters give 1.0, forty would give 3.1 and are cut to
    // 2.5, and one character at fast gives 0.6 * 0.6 = 0.36. Punctuation counts as a character, a
    // space does not.
    for (const Case& c : {
             Case{"", Speed::Normal, 0.6},
             Case{"好", Speed::Normal, 0.6},
             Case{"一二三四五六七八九十", Speed::Normal, 1.0},
             Case{"一二三四五 六七八九十", Speed::Normal, 1.0},
             Case{"我叫林晓雨，就住在你家隔壁的那间。", Speed::Normal, 1.49},
             Case{
                 "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                 Speed::Normal, 2.5},
             Case{"一二三四五六七八九十", Speed::Slow, 1.5},
             Case{"一二三四五六七八九十", Speed::Fast, 0.6},
             Case{"好", Speed::Fast, 0.36},
         }) {
        SCOPED_TRACE(std::string(c.text) + " " + ChatPace::Name(c.speed));
        EXPECT_NEAR(ChatPace::SecondsToRead(c.text, c.speed), c.seconds, 1e-9);
    }
}

TEST_F(ChatReadingTest, ATapOnTheListBringsTheNextLineAtOnceButNeverPassesAChoiceOrTheEnding) {
    // Level 1-2 has no card, so the chat is already waiting for its first line when opened.
    Chat& chat = Open(1, 2);
    ASSERT_EQ(chat.GetState(), Chat::State::Waiting);
    ASSERT_EQ(Rows(chat), 0);
    ASSERT_TRUE(Tap(&List(chat)));
    ASSERT_EQ(Rows(chat), 1);
    EXPECT_EQ(LastRow(chat).SomeText, "进来坐吧");

    // The choice comes at once too, and waits for an option however often the list is tapped.
    ASSERT_TRUE(Tap(&List(chat)));
    ASSERT_EQ(chat.GetState(), Chat::State::Choosing);
    EXPECT_TRUE(OptionsShown(chat));
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Tap(&List(chat)));
        Run(0.2);
    }
    EXPECT_EQ(chat.GetState(), Chat::State::Choosing);
    EXPECT_EQ(Rows(chat), 1);
    EXPECT_EQ(chat.ChatIndex(), 10202);

    chat.ChooseOption(0);
    ASSERT_TRUE(Tap(&List(chat)));
    ASSERT_EQ(chat.GetState(), Chat::State::Ending);
    EXPECT_EQ(LastRow(chat).SomeText, "常来玩呀");

    // Taps all through the ending leave its band and window where they were.
    const double end = Engine::Get().Time();
    // The condition taps the list each time it is tried, so the whole wait is spent tapping. Both
    // delays are measured from the same end line, the band after the first and the window after
    // the two together.
    RunUntil([&] {
        Tap(&List(chat));
        return chat.successCrossBand->GetNode().opacity > 0;
    });
    EXPECT_NEAR(Engine::Get().Time() - end, Chat::kEndBandDelay, 1.5 * kFrame);
    EXPECT_EQ(chat.successCrossBand->textMsg->Text(), "有了摆设！");
    EXPECT_FALSE(Showing(WindowType::PassWindow));
    RunUntil([&] {
        Tap(&List(chat));
        return Showing(WindowType::PassWindow);
    });
    EXPECT_NEAR(Engine::Get().Time() - end, Chat::kEndBandDelay + Chat::kEndWindowDelay,
                1.5 * kFrame);
    // First line, chosen option and end line: the taps added no row of their own.
    EXPECT_EQ(Rows(chat), 3);
}

TEST_F(ChatReadingTest, TheSpeedControlCyclesIsKeptAndPacesTheNextChat) {
    Chat& chat = Open(1, 2);
    EXPECT_EQ(TextAt(chat, Chat::Paths::kPaceText), "正常");
    // Until the window's cover has gone it takes the taps.
    Node* control = At(chat, Chat::Paths::kPaceBtn);
    const Vec2 middle = control->WorldTransform().Apply(control->RectSize() * 0.5f);
    // Asks the engine which node the button's middle would hit, so the wait lasts as long as the
    // cover does and needs no fixed time.
    RunUntil([&] { return Engine::Get().HitNode(middle) == control; });
    struct Step {
        const char* label;
        Speed speed;
        const char* stored;
    };
    // Four presses go once round the cycle and one step on, so the chat is left at fast; ending on
    // normal would not show whether the next chat read the file.
    for (const Step& step :
         {Step{"快速", Speed::Fast, "fast"}, Step{"慢速", Speed::Slow, "slow"},
          Step{"正常", Speed::Normal, "normal"}, Step{"快速", Speed::Fast, "fast"}}) {
        SCOPED_TRACE(step.label);
        ASSERT_TRUE(Tap(At(chat, Chat::Paths::kPaceBtn)));
        EXPECT_EQ(TextAt(chat, Chat::Paths::kPaceText), step.label);
        EXPECT_EQ(chat.Pace(), step.speed);
        // A new Preferences object reads the file itself, so this shows that the press has already
        // written it.
        EXPECT_EQ(Preferences(PreferencesFile()).GetString(ChatPace::kPreferenceKey), step.stored);
    }

    // A new run reads the choice from the file and the chat goes at its pace.
    WindowManager::Instance().CloseWindow(WindowType::ChatWindow);
    Run(0.6);
    ForgetPreferences();
    Chat& next = Open(1, 2);
    EXPECT_EQ(next.Pace(), Speed::Fast);
    EXPECT_EQ(TextAt(next, Chat::Paths::kPaceText), "快速");
    RunUntil([&] { return Rows(next) == 1; });
    const double shown = Engine::Get().Time();
    RunToChoice(next);
    // Four characters come to 0.58 seconds, raised to 0.6 and scaled by 0.6 for fast, which makes
    // 0.36.
    EXPECT_NEAR(Engine::Get().Time() - shown, ChatPace::SecondsToRead("进来坐吧", Speed::Fast),
                1.5 * kFrame);
}

TEST_F(ChatReadingTest, ASpeedThePreferencesDoNotKnowIsNormalAndSaysSo) {
    struct Case {
        const char* file;
        Speed speed;
        bool logged;
    };
    for (const Case& c :
         {Case{R"({"chatPace": "slow"})", Speed::Slow, false}, Case{R"({})", Speed::Normal, false},
          Case{R"({"chatPace": "turbo"})", Speed::Normal, true},
          Case{R"({"chatPace": 5})", Speed::Normal, true},
          Case{R"({"chatPace": null})", Speed::Normal, true}}) {
        SCOPED_TRACE(c.file);
        std::ofstream(PreferencesFile(), std::ios::trunc) << c.file;
        // The file must be written before this: once the cached preferences are dropped, the next
        // read takes the file as it then stands. An absent key gives normal silently, while an
        // unknown word, a number or null gives normal with a message.
        ForgetPreferences();
        ScopedLogCapture log;
        EXPECT_EQ(ChatPace::Stored(), c.speed);
        EXPECT_EQ(log.Contains("偏好设置chatPace的值不是slow、normal或fast"), c.logged);
    }
}

TEST_F(ChatReadingTest, NarrationShowsAsItsOwnRowAndChangesNoPicture) {
    struct Case {
        int option;
        CellTypes chosen;
        const char* text;
    };
    // An option that is narration is something the player does, not says.
    for (const Case& c : {Case{0, CellTypes::Narration, "（戴上耳机，埋头工作）"},
                          Case{1, CellTypes::MyText, "能小声点吗？"}}) {
        SCOPED_TRACE(c.text);
        WindowManager::Instance().HideAllWindow(ScenesType::Lobby, true);
        Run(0.6);
        Chat& chat = Open(102, 1);
        RunToChoice(chat);
        ASSERT_EQ(chat.GetState(), Chat::State::Choosing);
        // One narration row and one spoken row come before the choice; the chosen option is the
        // third and his silence the fourth.
        ASSERT_EQ(Rows(chat), 2);
        const auto& rows = chat.chatScrollerController->Data();
        EXPECT_EQ(rows[0].CellType, CellTypes::Narration);
        EXPECT_EQ(rows[0].Icon, "");
        EXPECT_EQ(rows[1].CellType, CellTypes::OtherText) << "an aside inside a line is speech";
        EXPECT_EQ(chat.girlIcon->picture, "head_b");

        chat.ChooseOption(c.option);
        EXPECT_EQ(LastRow(chat).CellType, c.chosen);
        EXPECT_EQ(LastRow(chat).SomeText, c.text);
        RunUntil([&] { return Rows(chat) == 4; });
        EXPECT_EQ(LastRow(chat).CellType, CellTypes::Narration);
        EXPECT_EQ(LastRow(chat).SomeText, "（他沉默了一会儿）");
        EXPECT_EQ(chat.girlIcon->picture, "head_b") << "narration said on the character's side";
        RunUntil([&] { return chat.GetState() == Chat::State::Passed; });
        EXPECT_EQ(chat.GetState(), Chat::State::Passed);
    }
}

TEST_F(ChatReadingTest, AChaptersFirstLevelOpensWithItsCardAndThenItsGoal) {
    struct Case {
        int chapter;
        int part;
        const char* number;  // nullptr: no card
        const char* title;
        const char* goal;
    };
    for (const Case& c : {Case{1, 1, "第一章", "搬家", "目标：打个招呼"},
                          Case{2, 1, "第二章", "新同事", "目标：认识同事"},
                          Case{102, 1, "番外", "沉默的顾辰", "目标：安静地过个周末"},
                          Case{1, 2, nullptr, nullptr, "目标：听听建议"}}) {
        SCOPED_TRACE(c.goal);
        WindowManager::Instance().HideAllWindow(ScenesType::Lobby, true);
        Run(0.6);
        // Opened without the fixture's helper, so that the moment the chat leaves set-up is seen
        // here and the card can be timed from it.
        Chat* chat = ChatWindow::OpenWithLevel(ChatExtendData::From(Level(c.chapter, c.part)));
        ASSERT_NE(chat, nullptr);
        // The chat starts once the window's cover has passed.
        RunUntil([&] { return chat->GetState() != Chat::State::SetUp; });
        const double started = Engine::Get().Time();
        Node* card = At(*chat, Chat::Paths::kChapterCard);
        ASSERT_NE(card, nullptr);
        // Level 1-2 is not a chapter's first: it goes straight to waiting with its goal on show,
        // and the card checks below do not apply.
        if (c.number == nullptr) {
            EXPECT_FALSE(card->ActiveInHierarchy());
            EXPECT_EQ(chat->GetState(), Chat::State::Waiting);
            EXPECT_EQ(chat->startCrossBand->textMsg->Text(), c.goal);
            continue;
        }
        EXPECT_EQ(chat->GetState(), Chat::State::Card);
        EXPECT_TRUE(card->ActiveInHierarchy());
        EXPECT_EQ(card->FindDeep("Number")->GetComponent<Label>()->Text(), c.number);
        EXPECT_EQ(card->FindDeep("Title")->GetComponent<Label>()->Text(), c.title);
        EXPECT_EQ(chat->startCrossBand->GetNode().opacity, 0) << "the goal waits for the card";
        RunPastCard(*chat);
        EXPECT_NEAR(Engine::Get().Time() - started,
                    ChapterTitleCard::kHoldSeconds + ChapterTitleCard::kFadeSeconds, 1.5 * kFrame);
        EXPECT_FALSE(card->ActiveInHierarchy());
        EXPECT_EQ(chat->GetState(), Chat::State::Waiting);
        EXPECT_EQ(chat->startCrossBand->textMsg->Text(), c.goal);
        EXPECT_EQ(chat->startCrossBand->GetNode().opacity, 1);
        EXPECT_EQ(Rows(*chat), 0);
    }
}

TEST_F(ChatReadingTest, ATapPutsTheCardAwayAtOnce) {
    Chat& chat = Open(1, 1);
    ASSERT_EQ(chat.GetState(), Chat::State::Card);
    ASSERT_TRUE(Tap(At(chat, Chat::Paths::kChapterCard)));
    // A second tap while it fades does not start the fade again.
    Run(0.1);
    ASSERT_TRUE(Tap(At(chat, Chat::Paths::kChapterCard)));
    // RunUntil gives the seconds it ran, and the 0.1 already passed is added. Had the second tap
    // started the fade afresh, the total would come out 0.1 too long.
    const double took = RunUntil([&] { return chat.GetState() != Chat::State::Card; }) + 0.1;
    EXPECT_NEAR(took, ChapterTitleCard::kTapFadeSeconds, 1.5 * kFrame);
    EXPECT_EQ(chat.startCrossBand->textMsg->Text(), "目标：打个招呼");
}

TEST_F(ChatReadingTest, AfterTheQuestionTheChatGoesOnWithTheTimeThatWasLeft) {
    Chat& chat = Open(1, 2);
    RunToChoice(chat);
    chat.ChooseOption(0);
    const double reading = ChatPace::SecondsToRead("坐一会儿", Speed::Normal);
    // Of the 0.6 seconds this four-character row is given, 0.2 pass before the question. The five
    // seconds held must not count, so the next row is due 0.4 seconds after staying.
    Run(0.2);
    ASSERT_TRUE(Tap(At(chat, ChatWindow::kBackBtn)));
    ASSERT_TRUE(chat.Held());
    Run(5);
    ASSERT_EQ(Rows(chat), 2);
    ASSERT_TRUE(Tap(At(chat, ChatWindow::kStayBtn)));
    EXPECT_NEAR(RunUntil([&] { return Rows(chat) == 3; }), reading - 0.2, 1.5 * kFrame);
    ASSERT_EQ(chat.GetState(), Chat::State::Ending);

    // The ending keeps its order and its time: band, then window.
    Run(0.5);
    ASSERT_TRUE(Tap(At(chat, ChatWindow::kBackBtn)));
    Run(4);
    EXPECT_EQ(chat.successCrossBand->GetNode().opacity, 0);
    ASSERT_TRUE(Tap(At(chat, ChatWindow::kStayBtn)));
    // Half a second of the band's delay was used before the hold, so 1.0 of the 1.5 remains. The
    // window's own delay starts with the band and runs in full.
    EXPECT_NEAR(RunUntil([&] { return chat.successCrossBand->GetNode().opacity > 0; }),
                Chat::kEndBandDelay - 0.5, 1.5 * kFrame);
    EXPECT_FALSE(Showing(WindowType::PassWindow));
    EXPECT_NEAR(RunUntil([] { return Showing(WindowType::PassWindow); }), Chat::kEndWindowDelay,
                1.5 * kFrame);
}

TEST_F(ChatReadingTest, ABackPressThatOutlastsTheEndOfTheLevelLeavesTheResultWindowInCharge) {
    struct Case {
        int chapter;
        const char* result;
        WindowType window;
        // The level's stored rating afterwards; 0 for none.
        int rating;
    };
    // Chapter 1's second level passes on its first option; the side story's level fails.
    for (const Case& c : {Case{1, "passed", WindowType::PassWindow, 3},
                          Case{101, "failed", WindowType::FailWindow, 0}}) {
        SCOPED_TRACE(c.result);
        // Level 1-2 for chapter 1 and level 101-1 for the side story. The latter offers no choice,
        // which is why the state is checked before an option is taken.
        Chat& chat = Open(c.chapter, c.chapter == 1 ? 2 : 1);
        RunToChoice(chat);
        if (chat.GetState() == Chat::State::Choosing) chat.ChooseOption(0);
        RunUntil([&] { return chat.GetState() == Chat::State::Ending; });
        // Taken in the ending, so that a level started by the release would show as a lost point.
        const int stamina = StrengthGOSc::Instance().CurrStrenNum;
        // The finger goes down on back in the ending and lifts once the result window lies
        // over it: the window took the release, so the chat stays under it and the window's
        // buttons still have a chat to call on.
        Node* back = At(chat, ChatWindow::kBackBtn);
        const Vec2 middle = back->WorldTransform().Apply(back->RectSize() * 0.5f);
        Engine::Get().PointerDown(middle);
        RunUntil([&] { return Showing(c.window); });
        Run(0.1);
        Engine::Get().PointerUp(middle);
        EXPECT_TRUE(Showing(WindowType::ChatWindow));
        EXPECT_TRUE(Showing(c.window));
        const auto& chapter =
            Game().GetModel<IStoryModel>()->GetOneChapterDict(std::to_string(c.chapter));
        const int* rating = chapter.PassPart.find(c.chapter == 1 ? "2" : "1");
        // A failed level has no entry, which find reports as null and the test counts as 0.
        EXPECT_EQ(rating != nullptr ? *rating : 0, c.rating) << "a pass is kept, once";
        EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, stamina);
        WindowManager::Instance().CloseWindow(c.window);
        WindowManager::Instance().CloseWindow(WindowType::ChatWindow);
        Run(0.6);
    }
}

TEST_F(ChatReadingTest, AQuestionWithoutAnAnswerIsNeverAsked) {
    // A chat template whose question lacks one of its two buttons would hold the player in it.
    for (const char* answer : {"StayBtn", "LeaveBtn"}) {
        SCOPED_TRACE(answer);
        // The test works on a copy of the ui resources, so the shipped files stay as they are.
        const auto ui = MakeTempDir("quistel-chat-ui");
        const std::filesystem::path shipped =
            std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "ui";
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            std::filesystem::copy_file(entry.path(), ui / entry.path().filename());
        std::ifstream in(shipped / "ChatWindow.json");
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string named = std::string("\"name\": \"") + answer + "\"";
        // Renames the first node of that name. If the template lacked it, find would give npos and
        // replace would throw, so the test cannot pass on an unchanged template.
        json.replace(json.find(named), named.size(), "\"name\": \"Gone\"");
        std::ofstream(ui / "ChatWindow.json", std::ios::trunc) << json;
        ResourceLoader::Get().SetGroupDir("ui", ui);
        // Templates cached from earlier tests would otherwise be used again and hide the altered
        // copy. Windows still open are put away too, so that the chat is built anew.
        Template::ClearCache();
        WindowManager::Instance().HideAllWindow(ScenesType::Lobby, true);
        Run(0.6);

        ScopedLogCapture log;
        Chat& chat = Open(1, 2);
        RunToSettledChoice(chat);
        ASSERT_TRUE(chat.MidLevel());
        ASSERT_TRUE(Tap(At(chat, ChatWindow::kBackBtn)));
        EXPECT_FALSE(Showing(WindowType::ChatWindow)) << "left unasked";
        EXPECT_TRUE(log.Contains(std::string("聊天界面缺少按钮LeaveConfirm/Panel/") + answer));
        std::filesystem::remove_all(ui);
    }
}

// The points at which back is pressed, in the order a level reaches them.
enum class Stage {
    OnTheCard,
    BeforeTheFirstLine,
    AfterALine,
    AtAChoice,
    InTheEnding,
    AfterTheResult
};

struct BackCase {
    const char* name;
    Stage stage;
    bool asks;
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << c.name;
}

class ChatBackTest : public ChatReadingTest, public ::testing::WithParamInterface<BackCase> {
  protected:
    // Opens a level and plays it to the stage.
    static Chat& Reach(ChatBackTest& test, Stage stage) {
        switch (stage) {
            case Stage::OnTheCard:
                return test.Open(1, 1);
            case Stage::BeforeTheFirstLine:
                return test.Open(1, 2);
            case Stage::AfterALine: {
                Chat& chat = test.Open(1, 1);
                RunToChoice(chat);
                chat.ChooseOption(0);
                return chat;
            }
            case Stage::AtAChoice: {
                Chat& chat = test.Open(1, 2);
                RunToSettledChoice(chat);
                return chat;
            }
            case Stage::InTheEnding: {
                Chat& chat = test.Open(1, 2);
                RunToChoice(chat);
                chat.ChooseOption(0);
                RunUntil([&] { return chat.GetState() == Chat::State::Ending; });
                return chat;
            }
            case Stage::AfterTheResult:
                // Handled below the switch, with level 101-1, which fails without a choice. A
                // stage added to the enum without a case of its own would end up there too.
                break;
        }
        Chat& chat = test.Open(101, 1);
        RunUntil([&] { return chat.GetState() == Chat::State::Failed; });
        return chat;
    }
};

TEST_P(ChatBackTest, AsksBeforeGivingUpALevelUnderWayAndLeavesAtOnceOtherwise) {
    const BackCase& c = GetParam();
    int refreshed = 0;
    // Counts the events sent on leaving: the count must stay 0 while the question is up and after
    // staying, and reach 1 once the chat is left.
    auto unregister = Game().RegisterEvent<BackChapterPageEvent>(
        [&](const BackChapterPageEvent&) { ++refreshed; });
    Chat& chat = Reach(*this, c.stage);
    // A weak pointer watches the window's node without keeping it alive, which a shared one would
    // do.
    std::weak_ptr<Node> root = Root(chat).SharedFromThis();
    // A result window lies over the chat's back button, so it is pressed as such.
    auto& back = *At(chat, ChatWindow::kBackBtn)->GetComponent<Button>();
    back.Click();

    if (c.asks) {
        ASSERT_TRUE(Window().AskingToLeave());
        EXPECT_TRUE(Showing(WindowType::ChatWindow));
        EXPECT_NE(TextAt(chat, "LeaveConfirm/Panel/Msg").find("1点体力"), std::string::npos);
        EXPECT_EQ(refreshed, 0);
        // The chat stands still while it asks, and the question takes every tap.
        const int rows = Rows(chat);
        const Chat::State state = chat.GetState();
        // Five seconds outlast the longest reading time at normal speed, 2.5, and in the ending
        // the three seconds to the result window, so anything still running would show.
        Run(5);
        EXPECT_EQ(Rows(chat), rows);
        EXPECT_EQ(chat.GetState(), state);
        EXPECT_FALSE(Showing(WindowType::PassWindow));
        // The middle of the list is hit-tested while the question is up, and something else must
        // be there to take the tap.
        EXPECT_NE(Engine::Get().HitNode(List(chat).WorldPosition()), &List(chat));

        ASSERT_TRUE(Tap(At(chat, ChatWindow::kStayBtn)));
        EXPECT_FALSE(Window().AskingToLeave());
        EXPECT_FALSE(chat.Held());
        EXPECT_EQ(refreshed, 0);
        // Tapping an option here moves the level on, but it is still under way, so the next press
        // on back asks again.
        if (state == Chat::State::Choosing) {
            EXPECT_TRUE(Tap(Option(chat, 0))) << "the options answer again";
            EXPECT_EQ(Rows(chat), rows + 1);
        }

        back.Click();
        ASSERT_TRUE(Window().AskingToLeave());
        ASSERT_TRUE(Tap(At(chat, ChatWindow::kLeaveBtn)));
    }
    // Both paths meet here: left at once, or left through the question after staying once. Staying
    // sent nothing, so the count is 1 either way.
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(Showing(WindowType::ChatWindow));
    EXPECT_TRUE(root.expired() || root.lock()->IsDestroyed());
    // The chat's routine went with it.
    Run(3);
}

// Back asks once there is something to lose: a row has been shown and no result has been reached.
// On the card or before the first line the level is left at once, as it is after the result.
INSTANTIATE_TEST_SUITE_P(
    Chat, ChatBackTest,
    ::testing::Values(BackCase{"OnTheChapterCard", Stage::OnTheCard, false},
                      BackCase{"BeforeTheFirstLine", Stage::BeforeTheFirstLine, false},
                      BackCase{"AfterALine", Stage::AfterALine, true},
                      BackCase{"AtAChoice", Stage::AtAChoice, true},
                      BackCase{"InTheEnding", Stage::InTheEnding, true},
                      BackCase{"AfterTheResult", Stage::AfterTheResult, false}),
    [](const ::testing::TestParamInfo<BackCase>& back) { return std::string(back.param.name); });

}  // namespace
}  // namespace quistel::test
