/*
 * Drives the chat frame by frame through its levels and checks row timing, set-up, choices,
 * endings and levels whose data stop short. Tests open a level, run the engine's clock until the
 * chat reaches a state, then read the rows, widgets, windows and player attributes it changed. A
 * chapter's first level begins with a card, which has to pass before lines can be timed. Times are
 * compared within one and a half frames, since events land on frame steps. Choices are made by a
 * tap, a direct click or ChooseOption, depending on whether the pointer path matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/IPlayerBaseSystem.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "story/ChatStep.h"
#include "story/ChatSupport.h"
#include "story/IGuideHooks.h"
#include "story/IStoryModel.h"
#include "story/StartCrossBand.h"
#include "ui/UIRoot.h"

namespace quistel::test {
namespace {

using CellTypes = ChatCellData::CellTypes;

class ChatEngineTest : public ChatFixture {};

TEST_F(ChatEngineTest, PlainLinesComeAsFastAsTheRowBeforeReadsAndTheListEndsOnTheNewest) {
    Chat& chat = Open(1, 1);
    EXPECT_EQ(Rows(chat), 0);
    RunPastCard(chat);
    std::vector<double> shownAt;
    const double start = Engine::Get().Time();
    // Steps one frame at a time so that each row is timed on the frame it appears. The ten-second
    // limit ends the loop when rows stop coming, and the size check below then guards the
    // indexing.
    while (Rows(chat) < 3 && Engine::Get().Time() - start < 10) {
        const int before = Rows(chat);
        Engine::Get().Step(kFrame);
        if (Rows(chat) != before) {
            shownAt.push_back(Engine::Get().Time());
            ScrollList& list = *chat.chatScrollerController->Scroller();
            EXPECT_FLOAT_EQ(list.ScrollPosition(), list.MaxScrollPosition())
                << "row " << Rows(chat);
            EXPECT_NE(list.ViewAt(Rows(chat) - 1), nullptr) << "row " << Rows(chat);
        }
    }
    ASSERT_EQ(shownAt.size(), 3u);
    // Eight characters, then seventeen: the longer row is given longer.
    EXPECT_NEAR(shownAt[1] - shownAt[0], 0.86, 1.5 * kFrame);
    // Both times fit 0.3 seconds plus 0.07 a character: 8 characters give 0.86 and 17 give 1.49.
    EXPECT_NEAR(shownAt[2] - shownAt[1], 1.49, 1.5 * kFrame);

    const auto& rows = chat.chatScrollerController->Data();
    EXPECT_EQ(rows[0].CellType, CellTypes::OtherText);
    EXPECT_EQ(rows[0].Icon, "head_a");
    EXPECT_EQ(rows[0].SomeText, "你好呀，新邻居！");
    EXPECT_EQ(rows[2].CellType, CellTypes::MyText);
    EXPECT_EQ(rows[2].SomeText, "你好，请多关照！");
}

TEST_F(ChatEngineTest, SetUpShowsTheGoalTheCharacterAndTheBackground) {
    struct Spy : IGuideHooks {
        std::vector<std::pair<GuideMsg, Node*>> got;
        void SendMsg(GuideMsg gm, Node& tf) override { got.emplace_back(gm, &tf); }
    };
    // The spy goes in before the chat opens, so the opening message cannot be missed, and is taken
    // out again below so that it hears of no later chat.
    auto spy = std::make_shared<Spy>();
    IGuideHooks::Install(spy);
    // Opening this way runs no frame, which lets the test look at the set-up before the guide has
    // been told.
    Chat* chat = ChatWindow::OpenWithLevel(ChatExtendData::From(Level(1, 1)));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->girlName->Text(), "林晓雨");
    EXPECT_EQ(chat->girlIcon->group, "headicon");
    EXPECT_EQ(chat->girlIcon->picture, "head_a");
    EXPECT_EQ(chat->bgIcon->group, "bg");
    EXPECT_EQ(chat->bgIcon->picture, "bg_corridor");
    EXPECT_TRUE(spy->got.empty()) << "the guide hears of the chat at the end of the frame";
    Engine::Get().Step(kFrame);
    ASSERT_EQ(spy->got.size(), 1u);
    EXPECT_EQ(spy->got[0].first, GuideMsg::ChatWinOpen);
    EXPECT_EQ(spy->got[0].second, &Root(*chat));
    IGuideHooks::Install(nullptr);

    // The goal follows the chapter's card.
    Run(0.55);
    RunPastCard(*chat);
    EXPECT_EQ(chat->startCrossBand->textMsg->Text(), "目标：打个招呼");
    EXPECT_EQ(chat->startCrossBand->GetNode().opacity, 1);
    // A character's line puts its picture in the header.
    RunUntil([&] { return Rows(*chat) == 2; });
    EXPECT_EQ(chat->girlIcon->picture, "head_a2");
}

TEST_F(ChatEngineTest, ChoiceShowsOneOrTwoButtonsSizedByTheirLabels) {
    Chat& chat = Open(1, 1);
    EXPECT_FALSE(OptionsShown(chat));
    RunToChoice(chat);
    ASSERT_EQ(chat.GetState(), Chat::State::Choosing);
    EXPECT_TRUE(OptionsShown(chat));
    struct Expect {
        int option;
        bool shown;
        const char* text;
        float height;
    };
    // The second option wraps onto a second line (78 high at the fixed metric), the first
    // stays on one (39).
    for (const Expect& e :
         {Expect{0, true, "一起吃饭吧", Chat::kShortButton},
          Expect{1, true, "我带了工具箱，现在就帮你把楼道的灯修好", Chat::kTallButton}}) {
        SCOPED_TRACE(e.option);
        Node* button = Option(chat, e.option);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->ActiveSelf(), e.shown);
        EXPECT_EQ(button->GetChild(0)->GetComponent<Label>()->Text(), e.text);
        EXPECT_FLOAT_EQ(button->RectSize().y, e.height);
    }
    // A tap aims at the button's place on screen, so the slide has to finish first.
    Run(Chat::kOptionSlideSeconds + 0.05);
    ASSERT_TRUE(Tap(Option(chat, 0)));
    RunToChoice(chat);
    ASSERT_EQ(chat.GetState(), Chat::State::Choosing);
    EXPECT_EQ(chat.ChatIndex(), 10107);
    EXPECT_TRUE(Option(chat, 0)->ActiveSelf());
    EXPECT_FALSE(Option(chat, 1)->ActiveSelf()) << "an option with no text has no button";
    EXPECT_FLOAT_EQ(Option(chat, 0)->RectSize().y, Chat::kShortButton);
}

TEST_F(ChatEngineTest, TheOptionsSlideUpFromBelowInAThirdOfASecond) {
    Chat& chat = Open(1, 1);
    RunToChoice(chat);
    // On the frame the choice appears the panel lies a full slide below its resting place, which
    // is therefore worked out from there.
    const float home = chat.bottom->position.y + Chat::kOptionSlide;
    EXPECT_FLOAT_EQ(chat.bottom->position.y, home - Chat::kOptionSlide);
    Run(0.15);
    EXPECT_GT(chat.bottom->position.y, home - Chat::kOptionSlide);
    EXPECT_LT(chat.bottom->position.y, home);
    Run(0.2);
    EXPECT_FLOAT_EQ(chat.bottom->position.y, home);

    // A tap while the options are still sliding must not leave the next choice's buttons low.
    chat.RefreshData(Level(1, 1));
    RunToChoice(chat);
    Run(0.05);
    // Clicks the button 0.05 seconds into the slide. If the next slide took the panel's place at
    // this moment for its home, it would settle too low.
    Option(chat, 0)->GetComponent<Button>()->Click();
    RunToChoice(chat);
    ASSERT_EQ(chat.ChatIndex(), 10107);
    Run(0.4);
    EXPECT_FLOAT_EQ(chat.bottom->position.y, home);
}

// One option of level 1-1: how to reach it, the chat index it leads to, the row it adds and the
// hint it raises. An empty before list means the level's first choice.
struct OptionCase {
    const char* name;
    // Options to take before the one under test, each at its own choice.
    std::vector<int> before;
    int option;
    int target;
    const char* row;
    // 1 goes with the icon_qs picture and the 加情商 log text, 2 with icon_zs and 加智商.
    int hintIcon;  // 0: no pop-up
    const char* log;
};

// gtest finds this by argument-dependent lookup and prints the name in failures instead of the
// struct's bytes, so it must stay in the struct's namespace.
void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class ChatOptionTest : public ChatFixture, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ChatOptionTest, GoesToItsTargetShowsTheChoiceAsTheChoosersRowAndHintsARatedEnding) {
    const OptionCase& c = GetParam();
    Chat& chat = Open(1, 1);
    for (int option : c.before) {
        RunToChoice(chat);
        chat.ChooseOption(option);
    }
    // Unlike ChooseOption above, the tap under test needs the buttons at rest, hence the settled
    // wait.
    RunToSettledChoice(chat);
    ASSERT_EQ(chat.GetState(), Chat::State::Choosing);
    const int iqBefore = Game().GetSystem<IPlayerBaseSystem>()->GetIq();
    const int eqBefore = Game().GetSystem<IPlayerBaseSystem>()->GetEq();
    const int rowsBefore = Rows(chat);

    ScopedLogCapture log;
    ASSERT_TRUE(Tap(Option(chat, c.option)));
    EXPECT_EQ(chat.ChatIndex(), c.target);
    EXPECT_EQ(Rows(chat), rowsBefore + 1);
    EXPECT_EQ(LastRow(chat).SomeText, c.row);
    EXPECT_EQ(LastRow(chat).CellType, CellTypes::MyText);
    EXPECT_FALSE(OptionsShown(chat));

    Node* popup = UIRoot::GetNoticeStation().Find("EQIQWindow");
    if (c.hintIcon == 0) {
        EXPECT_EQ(popup, nullptr);
        // Both words are looked for, since a plain target must raise neither kind of hint.
        EXPECT_FALSE(log.Contains("加情商") || log.Contains("加智商"));
    } else {
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_EQ(popup->Find("Txt")->GetComponent<Label>()->Text(), "+1");
        EXPECT_EQ(popup->Find("icon")->GetComponent<Image>()->picture,
                  c.hintIcon == 2 ? "icon_zs" : "icon_qs");
    }
    // The pop-up is a hint only: the attribute comes with the pass.
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetIq(), iqBefore);
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetEq(), eqBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Chat, ChatOptionTest,
    ::testing::Values(
        OptionCase{"PlainTarget", {}, 0, 10105, "一起吃饭吧", 0, ""},
        OptionCase{"IqEnding", {}, 1, 10106, "我带了工具箱，现在就帮你把楼道的灯修好", 2, "加智商"},
        OptionCase{"EqEnding", {0}, 0, 10108, "明天见", 1, "加情商"}),
    [](const ::testing::TestParamInfo<OptionCase>& option) {
        // This becomes part of the test's name, so a case name may hold only letters, digits and
        // underscores and must differ from the others.
        return std::string(option.param.name);
    });

TEST_F(ChatEngineTest, ASecondTapOnTheOptionsPlaysTheLineOnce) {
    Chat& chat = Open(1, 1);
    RunToChoice(chat);
    const int rows = Rows(chat);
    auto* one = Option(chat, 0)->GetComponent<Button>();
    auto* two = Option(chat, 1)->GetComponent<Button>();
    // The first click takes the choice; the three calls after it arrive when the choice is over
    // and must add nothing. They click directly because the options are hidden by then and a
    // pointer could not reach them.
    one->Click();
    one->Click();
    two->Click();
    chat.ChooseOption(1);
    EXPECT_EQ(Rows(chat), rows + 1);
    EXPECT_EQ(chat.ChatIndex(), 10105);
    // One routine: one more line once the chosen one is read, not two.
    Run(ChatPace::SecondsToRead("一起吃饭吧", ChatPace::Speed::Normal) + 2 * kFrame);
    EXPECT_EQ(Rows(chat), rows + 2);
    EXPECT_EQ(LastRow(chat).SomeText, "好呀好呀！");
    // This row has five characters as well, so what follows it is due 0.65 seconds after it. A
    // further row within this half second would have to come from a second routine.
    Run(0.5);
    EXPECT_EQ(Rows(chat), rows + 2);
}

TEST_F(ChatEngineTest, TheOptionButtonsKeepTheirClickSound) {
    Chat& chat = Open(1, 1);
    RunToChoice(chat);
    auto* one = Option(chat, 0)->GetComponent<Button>();
    // Counted at the first choice and again at the second: an equal number means that handlers do
    // not pile up from choice to choice.
    const std::size_t handlers = one->ListenerCount();
    chat.ChooseOption(0);
    RunToChoice(chat);
    // The window's click sound and this choice's handler; the last choice's handler is gone.
    EXPECT_EQ(one->ListenerCount(), handlers);
    EXPECT_GE(handlers, 2u);
}

TEST_F(ChatEngineTest, AFailedEndShowsItsBandAndTheFailWindowThreeSecondsAfterTheEndLine) {
    Chat& chat = Open(101, 1);
    RunUntil([&] { return chat.GetState() == Chat::State::Ending; });
    ASSERT_EQ(LastRow(chat).SomeText, "下次再来");
    const double end = Engine::Get().Time();
    // Looks 0.05 seconds before the delay ends and 0.05 after it, which pins the band's moment to
    // a tenth of a second.
    Run(Chat::kEndBandDelay - 0.05);
    EXPECT_EQ(chat.failCrossBand->GetNode().opacity, 0) << "the band waits 1.5 seconds";
    Run(0.1);
    EXPECT_EQ(chat.failCrossBand->textMsg->Text(), "有点失望……");
    EXPECT_EQ(chat.failCrossBand->GetNode().opacity, 1);
    EXPECT_FALSE(Showing(WindowType::FailWindow));
    RunUntil([] { return Showing(WindowType::FailWindow); }, 3);
    EXPECT_NEAR(Engine::Get().Time() - end, Chat::kEndBandDelay + Chat::kEndWindowDelay,
                1.5 * kFrame);
    EXPECT_EQ(chat.GetState(), Chat::State::Failed);
    EXPECT_FALSE(Showing(WindowType::PassWindow));
    // Nothing is recorded for a failed level.
    EXPECT_EQ(Game().GetModel<IStoryModel>()->GetOneChapterDict("101").PassPart.find("1"), nullptr);
}

TEST_F(ChatEngineTest, ARatedEndRecordsThePassAndOpensThePassWindow) {
    Chat& chat = Open(1, 1);
    const int iqBefore = Game().GetSystem<IPlayerBaseSystem>()->GetIq();
    RunToChoice(chat);
    // Tapping this option merely hints at the attribute, as the option cases show; here the level
    // runs on to its pass, and the rating of 4 and the point of IQ are both stored by then.
    chat.ChooseOption(1);
    RunUntil([&] { return chat.GetState() == Chat::State::Ending; });
    Run(Chat::kEndBandDelay + 0.05);
    EXPECT_EQ(chat.successCrossBand->textMsg->Text(), "印象超好！");
    EXPECT_FALSE(Showing(WindowType::PassWindow));
    RunUntil([] { return Showing(WindowType::PassWindow); }, 2);
    EXPECT_TRUE(Showing(WindowType::PassWindow));
    EXPECT_EQ(chat.GetState(), Chat::State::Passed);
    const auto* rating = Game().GetModel<IStoryModel>()->GetOneChapterDict("1").PassPart.find("1");
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(*rating, 4);
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>()->GetIq(), iqBefore + 1);
}

TEST_F(ChatEngineTest, AnEndThatIsNeitherPassNorFailStopsWithNoWindow) {
    Chat& chat = Open(2, 2);
    RunUntil([&] { return chat.GetState() == Chat::State::Stopped; }, 8);
    EXPECT_EQ(chat.GetState(), Chat::State::Stopped);
    EXPECT_FALSE(Showing(WindowType::PassWindow));
    EXPECT_FALSE(Showing(WindowType::FailWindow));
}

TEST_F(ChatEngineTest, ALevelWhoseLineIsMissingStopsWithAMessage) {
    // The capture starts before the level opens, so the message is caught whichever frame logs it.
    ScopedLogCapture log;
    Chat& chat = Open(2, 3);
    RunUntil([&] { return chat.GetState() == Chat::State::Stopped; }, 5);
    EXPECT_EQ(chat.GetState(), Chat::State::Stopped);
    EXPECT_EQ(Rows(chat), 0);
    EXPECT_TRUE(log.Contains("聊天行29999不存在，第2-3关无法继续"));
}

TEST_F(ChatEngineTest, AChatOpenedWithoutALevelStartsWhenItIsGivenOne) {
    WindowManager::Instance().OpenWindow(WindowType::ChatWindow);
    // With no level given, passing time must start nothing: the chat stays idle until SetData
    // hands it one. Level 1-1 then shows its card first, so the wait for a row allows five
    // seconds.
    Run(2.6);
    Chat* chat = Window<ChatWindow>(WindowType::ChatWindow)->GetChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetState(), Chat::State::Idle);
    EXPECT_EQ(Rows(*chat), 0);
    chat->SetData(ChatExtendData::From(Level(1, 1)));
    RunUntil([&] { return Rows(*chat) == 1; }, 5);
    ASSERT_EQ(Rows(*chat), 1);
    EXPECT_EQ(LastRow(*chat).SomeText, "你好呀，新邻居！");
}

}  // namespace
}  // namespace quistel::test
