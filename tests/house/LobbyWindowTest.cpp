/*
 * Opens the lobby window on a small set of tables and checks what it shows and how it reacts.
 * Tests change the player, the story or the bag, or send a bus message, then read labels, pictures
 * and positions from the node tree. Engine time moves when Run steps it, so a check before Run
 * sees what happens at once and one after it sees an animation's progress. The tables, the window
 * factory and the bus are shared by the whole process, hence the clearing in TearDown. Whatever
 * the opening itself should see is set before Open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "config/JobConfig.h"
#include "config/LoadingGameConf.h"
#include "config/NormalSuite.h"
#include "config/NpcConfig.h"
#include "config/SpecialSuite.h"
#include "core/EventManager.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SomeExFun.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "house/IBagSystem.h"
#include "house/INormalFurnitureModel.h"
#include "house/INpcModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/LobbyWindow.h"
#include "house/NormalFurnitureCell.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "story/IStoryModel.h"
#include "story/UpdateBookRedPointCommand.h"
#include "support/GameFixture.h"
#include "ui/UICurrencyCollect.h"
#include "ui/UIRoot.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"
#include "work/IWorkModel.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

// The lobby on the small player tables (flat levels 1..3 need 100, 200 and 300, level 4 is the
// top; the row of level 0 needs nothing), ten furniture slots whose first records open at the
// levels below, two characters, one special piece and three jobs.
class LobbyWindowTest : public test::GameFixture {
  protected:
    // The engine is emptied before the base fixture builds the game on it. The tables and the
    // quick-work level must be in place before a test calls Open, and Register has to run before
    // the window manager is asked for a lobby.
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        FillTables();
        TheGameUtils::Fast_Offline_Open_Level = 3;
        LobbyWindow::Register();
    }

    // Undoes what outlives a test. SettingWindow is in the list because one test registers a maker
    // for it; left in place, that maker would change what the button does in later tests. The
    // listeners go before the engine is reset.
    void TearDown() override {
        for (WindowType type : {WindowType::LobbyWindow, WindowType::SettingWindow})
            WindowFactory::Register(type, {});
        EventManager::RemoveAllListener();
        Engine::Reset();
        auto& tables = LoadingGameConf::Instance();
        tables.normalSuiteDict.clear();
        tables.NormalSuiteDictById.clear();
        tables.npcConfigDict.clear();
        tables.SpecialSuiteDictById.clear();
        tables.jobConfgDictionary.clear();
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    static void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame: 0.3 s is 18 frames, even if the division
        // comes out a hair below 18 and the cast would cut it to 17.
        const auto frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }

    // Goes through the window manager as the game does, then steps 12 frames before asking for the
    // window. The checks are EXPECT because gtest's ASSERT needs a function that returns void.
    LobbyWindow& Open() {
        WindowManager::Instance().OpenWindow(WindowType::LobbyWindow);
        Run(0.2);
        auto* lobby = WindowManager::Instance().GetWindow<LobbyWindow>(WindowType::LobbyWindow);
        EXPECT_NE(lobby, nullptr);
        EXPECT_NE(lobby->GetRoot(), nullptr);
        return *lobby;
    }

    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IPlayerBaseModel& PlayerModel() { return *Game().GetModel<IPlayerBaseModel>(); }
    IStoryModel& Story() { return *Game().GetModel<IStoryModel>(); }

    // A missing node or label yields a text that names the path, so the comparison in the test
    // fails with a readable message instead of following a null pointer.
    static std::string Text(const LobbyWindow& lobby, const char* path) {
        Node* node = lobby.GetRoot() != nullptr ? lobby.GetRoot()->Find(path) : nullptr;
        auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label at " + std::string(path) + ">";
    }

    // Returns a reference, so there is no null to hand back for a wrong path; the exception ends
    // the test there with the path in its message.
    static Node& At(const LobbyWindow& lobby, const char* path) {
        Node* node = lobby.GetRoot()->Find(path);
        if (node == nullptr) throw std::runtime_error(std::string("no node ") + path);
        return *node;
    }

    static bool Tap(const LobbyWindow& lobby, const char* path) {
        const bool tapped = Engine::Get().TapNode(At(lobby, path));
        // Six frames for the tap's effects to run before the caller looks at them.
        Run(0.1);
        return tapped;
    }

  private:
    static void FillTables() {
        auto& tables = LoadingGameConf::Instance();
        struct Slot {
            int id, sceneValue;
        };
        int row = 0;
        // The second number is the flat level at which the slot's first record opens: 401 opens at
        // 2, 501 and 701 at 3, and the last three at 4. The unlock and strip tests count on these
        // values.
        for (Slot s : {Slot{101, 1}, Slot{201, 1}, Slot{301, 1}, Slot{401, 2}, Slot{501, 3}, Slot{601, 1},
                       Slot{701, 3}, Slot{801, 4}, Slot{901, 4}, Slot{1001, 4}}) {
            auto record = std::make_shared<NormalSuite>();
            record->Id = s.id;
            record->Name = "家具" + std::to_string(s.id);
            record->Icon = "ptjj_" + std::to_string(s.id);
            record->SceneValue = s.sceneValue;
            record->UpLevel = "100|200";
            record->BuffValue = "10|20";
            record->Exp = 5;
            // Integer division drops the record's number within its type: 101 gives 1 and 1001
            // gives 10.
            record->Type = s.id / 100;
            record->TypeName = "类" + std::to_string(s.id / 100);
            record->BuffID = 1001;
            // One record sits in two tables, here under a running row number and below under its
            // id, so both lookups reach the same object.
            tables.normalSuiteDict.insert(row++, record);
            tables.NormalSuiteDictById.insert(s.id, record);
        }
        // Character 1 needs 3 pieces of item 20001, character 2 needs 5 of 20002. The dot tests
        // hold 3 and 2 of the first to stand on either side of the limit.
        for (auto [id, pieces, need] : {std::tuple{1, 20001, 3}, std::tuple{2, 20002, 5}}) {
            auto npc = std::make_shared<NpcConfig>();
            npc->Id = id;
            npc->CallreqItem = pieces;
            npc->CallreqItemCount = need;
            tables.npcConfigDict.insert(id, npc);
        }
        for (auto [id, pieces, need] : {std::tuple{1101, 30001, 4}, std::tuple{1201, 30002, 4}}) {
            auto piece = std::make_shared<SpecialSuite>();
            piece->Id = id;
            piece->CallreqItem = pieces;
            piece->CallreqItemCount = need;
            tables.SpecialSuiteDictById.insert(id, piece);
        }
        row = 0;
        for (auto [id, desc] : {std::tuple{10001000, "自由职业"}, std::tuple{10011001, "职场文员"},
                                std::tuple{10021001, "咖啡师"}}) {
            auto job = std::make_shared<JobConfig>();
            job->Job_ID = id;
            job->Job_Desc = desc;
            // Jobs are keyed by row, not by job id, so a job has to be found through the Job_ID
            // inside the record.
            tables.jobConfgDictionary.insert(row++, job);
        }
    }
};

TEST_F(LobbyWindowTest, OpeningShowsThePlayersValuesAndTheFlatsLevel) {
    // Added before Open, so the bar must take its 45 of 100 from the state it finds and not from a
    // change event.
    Player().AddExperience(45);
    LobbyWindow& lobby = Open();
    EXPECT_EQ(Text(lobby, "SafeArea/Top/Gold/GoldText"), Player().GetFormatMoney());
    EXPECT_EQ(Text(lobby, "SafeArea/Top/IQ/IQText"), std::to_string(Player().GetIq()));
    EXPECT_EQ(Text(lobby, "SafeArea/Top/EQ/EQText"), std::to_string(Player().GetEq()));
    EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/SceneLvText"), "Lv1");
    EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/ProgressText"), "45%");
    EXPECT_FLOAT_EQ(lobby.levelBar->fillAmount, 0.45f);
    EXPECT_EQ(Text(lobby, "SafeArea/Top/Gold/Text"), "隔断房");
}

TEST_F(LobbyWindowTest, TheFlatIsNamedByItsLevelAndKeepsItsNameWhereNoNameBelongs) {
    LobbyWindow& lobby = Open();
    // One after another: a level without a name keeps the one shown before.
    const std::vector<std::tuple<int, const char*>> steps = {
        {9, "隔断房"},    {10, "单身公寓"}, {19, "单身公寓"}, {20, "精致公寓"}, {29, "精致公寓"}, {30, "豪华公寓"},
        {39, "豪华公寓"}, {40, "海景别墅"}, {50, "海景别墅"}, {51, "海景别墅"}, {1, "隔断房"},    {0, "隔断房"},
    };
    // The order of the rows is part of the test: 51 is expected to show what 50 showed, and 0 what
    // 1 showed. The texts are read without running a frame, so the labels must change within
    // SetLevel.
    for (const auto& [level, name] : steps) {
        SCOPED_TRACE(level);
        Player().SetLevel(level);
        EXPECT_EQ(Text(lobby, "SafeArea/Top/Gold/Text"), name);
        EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/SceneLvText"), "Lv" + std::to_string(level));
    }
}

TEST_F(LobbyWindowTest, TheBarShowsTheShareOfTheLevelsNeedAndStaysPutAboveTheTable) {
    LobbyWindow& lobby = Open();
    struct Case {
        const char* name;
        int level, exp;
        float fill;
        const char* percent;
    };
    // The share is rounded to two decimals: 200 of 300 is 0.6667 and shows as 0.67. A need of 0
    // must not be divided by, so that bar counts as full. The last row expects 1 because the row
    // before it left the bar full; moved elsewhere it would need another value.
    const Case cases[] = {
        {"45 of 100", 1, 45, 0.45f, "45%"},
        {"nothing yet", 1, 0, 0, "0%"},
        {"150 of 200", 2, 150, 0.75f, "75%"},
        {"two decimals", 3, 200, 0.67f, "67%"},
        {"a level that needs nothing is full", 0, 0, 1, "100%"},
        // Level 4 has no row: what the bar showed stays.
        {"above the table", 4, 50, 1, "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player().SetLevel(c.level);
        // Written straight into the model, because AddExperience adds to what is there and can
        // raise the level, which would spoil the exact pair of level and experience under test.
        PlayerModel().Experience().SetValue(c.exp);
        // Gives the bar time to reach its new fill before it is compared.
        Run(0.3);
        EXPECT_FALSE(std::isnan(lobby.levelBar->fillAmount));
        EXPECT_FLOAT_EQ(lobby.levelBar->fillAmount, c.fill);
        EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/ProgressText"), c.percent);
    }
}

// The experience left over from a level-up counts towards the new level's need, not the old.
TEST_F(LobbyWindowTest, AfterALevelUpTheBarMeasuresTheRestAgainstTheNewLevel) {
    LobbyWindow& lobby = Open();
    Player().AddExperience(90);
    Run(0.3);
    EXPECT_FLOAT_EQ(lobby.levelBar->fillAmount, 0.9f);
    // 90 and 30 make 120. Level 1 takes 100 of it, and the 20 left over are a tenth of the 200
    // that level 2 needs; measured against the old 100 they would show as 20%.
    Player().AddExperience(30);
    Run(0.3);
    ASSERT_EQ(Player().GetLevel(), 2);
    EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/SceneLvText"), "Lv2");
    EXPECT_FLOAT_EQ(lobby.levelBar->fillAmount, 0.1f);
    EXPECT_EQ(Text(lobby, "SafeArea/Top/SceneLevel/Progress/ProgressText"), "10%");
}

TEST_F(LobbyWindowTest, GoldIqAndEqFollowThePlayerAndTheGoldPulsesOnce) {
    LobbyWindow& lobby = Open();
    Node& gold = At(lobby, "SafeArea/Top/Gold/GoldText");
    // Adding the difference brings the purse to exactly 12345 whatever the player started with.
    // The label shows thousands with two decimals, 12.345 becoming 12.35K, and is read before a
    // frame has run.
    Player().AddMoney(12345 - Player().GetMoney(), false);
    EXPECT_EQ(Text(lobby, "SafeArea/Top/Gold/GoldText"), "12.35K");
    Run(0.1);
    // A tenth of a second in, the text is visibly enlarged; 0.3 s later it must be back at exactly
    // 1, or repeated gains would leave it the wrong size.
    EXPECT_GT(gold.scale.x, 1.05f);
    Run(0.3);
    EXPECT_FLOAT_EQ(gold.scale.x, 1);
    Player().AddIq(3);
    Player().AddEq(4);
    EXPECT_EQ(Text(lobby, "SafeArea/Top/IQ/IQText"), std::to_string(Player().GetIq()));
    EXPECT_EQ(Text(lobby, "SafeArea/Top/EQ/EQText"), std::to_string(Player().GetEq()));
}

TEST_F(LobbyWindowTest, GoldWithItsEffectSendsTenCoinsToTheGoldText) {
    // Counts active coin nodes. Coins that have arrived stay out of the count because they are
    // inactive or gone from the station.
    auto flying = [] {
        int coins = 0;
        for (Node* child : UIRoot::GetNoticeStation().Children())
            if (child->ActiveSelf() && child->GetComponent<UICurrencyCollect>() != nullptr) ++coins;
        return coins;
    };
    Open();
    // The second argument decides whether coins fly: the same 100 gold sends none with false and
    // the full set with true, in the same frame.
    Player().AddMoney(100, false);
    EXPECT_EQ(flying(), 0);
    Player().AddMoney(100, true);
    EXPECT_EQ(flying(), LobbyWindow::kCoinCount);
    Run(3);
    EXPECT_EQ(flying(), 0) << "the coins go back to the pool when they arrive";
}

TEST_F(LobbyWindowTest, TheQuickWorkButtonShowsFromItsLevelOn) {
    LobbyWindow& lobby = Open();
    Node& hang = At(lobby, "SafeArea/HangBtn");
    // The button is hidden through its scale, so its node can still be found by path while it is
    // out of sight. The limit of 3 comes from the level set in SetUp.
    EXPECT_FALSE(hang.IsVisibleByScale()) << "level 1 is below 3";
    Player().SetLevel(2);
    EXPECT_FALSE(hang.IsVisibleByScale());
    Player().SetLevel(3);
    EXPECT_TRUE(hang.IsVisibleByScale());
    EXPECT_EQ(lobby.preLvlNum, 3);
    Player().SetLevel(4);
    EXPECT_TRUE(hang.IsVisibleByScale());
    // The field keeps the level at which the button came into view, so reaching level 4 must not
    // write it again.
    EXPECT_EQ(lobby.preLvlNum, 3) << "it was shown once";
}

TEST_F(LobbyWindowTest, TheCollectionDotsShowWhatCanBeUnlockedNow) {
    struct Case {
        const char* name;
        int kind, item, held;
        bool unlocked;
        bool npc, special, small;
    };
    // Kinds 1 and 2 light their dot when the bag holds enough of a piece that something still
    // locked needs: 3 of 20001 do, 2 do not, and 3 do not once the character is unlocked. Kind 3
    // lights its dot with nothing held, and kind 4 touches none of the three.
    const Case cases[] = {
        {"enough pieces of a character", 1, 20001, 3, false, true, false, false},
        {"too few pieces of a character", 1, 20001, 2, false, false, false, false},
        {"pieces of a character already unlocked", 1, 20001, 3, true, false, false, false},
        {"pieces no character needs", 1, 29999, 9, false, false, false, false},
        {"enough pieces of a special piece", 2, 30001, 4, false, false, true, false},
        {"too few pieces of a special piece", 2, 30002, 3, false, false, false, false},
        {"a decoration", 3, 40001, 0, false, false, false, true},
        {"a new character chapter", 4, 101, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine and game, with the red events emptied, keeps goods, unlocks and events of
        // one case out of the next.
        Engine::Reset();
        Boot();
        Story().RedDict().clear();
        if (c.held > 0) Game().GetSystem<IBagSystem>()->AddGoods(c.item, c.held);
        if (c.unlocked) Game().GetModel<INpcModel>()->UnlockNpc(1, 1);
        // Event, goods and unlock are in place before Open, so the dots come from the lobby's own
        // look at the state when it opens.
        Story().AddRedEvent(c.kind, c.item);
        LobbyWindow& lobby = Open();
        EXPECT_EQ(lobby.npcRedPoint->ActiveSelf(), c.npc);
        EXPECT_EQ(lobby.specialRedPoint->ActiveSelf(), c.special);
        EXPECT_EQ(lobby.smallRedPoint->ActiveSelf(), c.small);
    }
}

TEST_F(LobbyWindowTest, ADotsKindIsClearedWhenItsCollectionSaysSoAndRecomputedOtherwise) {
    Story().AddRedEvent(3, 40001);
    // The event for character 1 is known but no pieces are held, so its dot starts dark while the
    // decoration's is lit.
    Story().AddRedEvent(1, 20001);
    LobbyWindow& lobby = Open();
    ASSERT_TRUE(lobby.smallRedPoint->ActiveSelf());
    ASSERT_FALSE(lobby.npcRedPoint->ActiveSelf());

    // The three pieces arrive after the lobby was opened. The command with 0 makes it look again
    // and keeps the event of kind 3, so both dots are lit afterwards.
    Game().GetSystem<IBagSystem>()->AddGoods(20001, 3);
    Game().SendCommand(UpdateBookRedPointCommand(0));
    EXPECT_TRUE(lobby.npcRedPoint->ActiveSelf()) << "0 only recomputes";
    EXPECT_TRUE(lobby.smallRedPoint->ActiveSelf());

    Game().SendCommand(UpdateBookRedPointCommand(3));
    EXPECT_FALSE(lobby.smallRedPoint->ActiveSelf());
    // The kind named in the command is removed from the story's list too, not just hidden on
    // screen; kind 1 keeps its event and its dot.
    EXPECT_EQ(Story().GetOneRedListData(3), nullptr);
    EXPECT_TRUE(lobby.npcRedPoint->ActiveSelf());
}

TEST_F(LobbyWindowTest, TheJobsPicturesAndTitleFollowTheCurrentJob) {
    struct Case {
        int jobId;
        const char* picture;
        const char* title;
    };
    // The job's description doubles as the name of its picture. 咖啡师 is in the table yet gets title
    // 1, as the first job does, and an id that no record has falls back to the first job
    // altogether.
    const Case cases[] = {
        {10001000, "自由职业", "home_chenghao1"},
        {10011001, "职场文员", "home_chenghao7"},
        {10021001, "咖啡师", "home_chenghao1"},
        {99999999, "自由职业", "home_chenghao1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jobId);
        Engine::Reset();
        // Set after the reset and before Open, so each case gets a new lobby that reads the job
        // while opening.
        Game().GetModel<IWorkModel>()->NowWorkID().SetValue(c.jobId);
        LobbyWindow& lobby = Open();
        EXPECT_EQ(lobby.jobImage->group, "LobbyProfessionsIcon");
        EXPECT_EQ(lobby.jobImage->picture, c.picture);
        EXPECT_EQ(lobby.headImage->group, "ChatToSelfIcon");
        EXPECT_EQ(lobby.headImage->picture, c.picture);
        EXPECT_EQ(lobby.titleImage->group, "home");
        EXPECT_EQ(lobby.titleImage->picture, c.title);
        EXPECT_EQ(Text(lobby, "SafeArea/Top/Icon/ProfessionImage/Text"), c.picture);
    }
    // TitleNumber works from the name alone, so names that are absent from the three test jobs can
    // be asked for as well.
    EXPECT_EQ(LobbyWindow::TitleNumber("网络红人"), 11);
    EXPECT_EQ(LobbyWindow::TitleNumber("IT精英"), 8);
}

// Until a screen exists for a window its button only says so; once it does, it opens it.
TEST_F(LobbyWindowTest, AButtonWhoseWindowIsNotMadeYetOnlyLogs) {
    LobbyWindow& lobby = Open();
    for (auto [button, window] : {std::tuple{"SafeArea/Top/SettingBtn", "SettingWindow"},
                                  std::tuple{"SafeArea/HangBtn", "HangWindow"},
                                  std::tuple{"SafeArea/JobWindowBtn", "JobWindow"}}) {
        SCOPED_TRACE(button);
        // HangBtn is hidden at level 1, so the button is shown first; the tap is about the missing
        // window, not about the level.
        SomeExFun::MyShow(At(lobby, button));
        ScopedLogCapture log;
        ASSERT_TRUE(Tap(lobby, button));
        EXPECT_TRUE(log.Contains(std::string(window) + " 还没有做好，暂时打不开"));
        EXPECT_FALSE(WindowManager::Instance().Find(*WindowTypeFromName(window))->IsVisible());
    }
    // A plain BaseWindow is enough, since the check asks whether the window was made visible and
    // not what it contains. The lobby is opened again on a fresh engine before its button is
    // tapped.
    WindowFactory::Register(WindowType::SettingWindow, [] { return std::make_shared<BaseWindow>(); });
    Engine::Reset();
    LobbyWindow& again = Open();
    ScopedLogCapture log;
    ASSERT_TRUE(Tap(again, "SafeArea/Top/SettingBtn"));
    EXPECT_FALSE(log.Contains("SettingWindow 还没有做好，暂时打不开"));
    EXPECT_TRUE(WindowManager::Instance().Find(WindowType::SettingWindow)->IsVisible()) << "it was asked to open";
}

TEST_F(LobbyWindowTest, TheBarsSlideBackInOnlyWhenTheLobbyIsLeftAlone) {
    LobbyWindow& lobby = Open();
    Node& top = At(lobby, "SafeArea/Top");
    Node& bottom = At(lobby, "Bottom");
    // Copies, taken before anything moves; references would follow the bars and make the
    // comparisons below meaningless.
    const Vec2 topHome = top.position;
    const Vec2 bottomHome = bottom.position;

    // A child of the work station counts as an open window, which is why a bare node will do. Once
    // it is destroyed the next message must start the slide, with no frame in between.
    Node* other = UIRoot::GetWorkStation().AddChild("AnotherWindow");
    EventManager::SendMessage(Constant::EventName::OnFullScrUIClose);
    EXPECT_EQ(top.position.y, topHome.y) << "another window is still open";
    other->Destroy();

    EventManager::SendMessage(Constant::EventName::OnFullScrUIClose);
    // The bars jump outwards in the message itself, the top one up and the bottom one down by the
    // same distance, and then travel back home.
    EXPECT_FLOAT_EQ(top.position.y, topHome.y + LobbyWindow::ANI_DIS);
    EXPECT_FLOAT_EQ(bottom.position.y, bottomHome.y - LobbyWindow::ANI_DIS);
    Run(0.4);
    // After 0.4 s the top bar is strictly between the two ends, which shows that it moves
    // gradually.
    EXPECT_GT(top.position.y, topHome.y);
    EXPECT_LT(top.position.y, topHome.y + LobbyWindow::ANI_DIS);
    // A second close while the bars move starts them again from the same place.
    EventManager::SendMessage(Constant::EventName::OnFullScrUIClose);
    // The offset is taken from the home position. Added to the place the bar had reached, it would
    // grow with repeated closes and the bar would no longer end at home.
    EXPECT_FLOAT_EQ(top.position.y, topHome.y + LobbyWindow::ANI_DIS);
    Run(1);
    EXPECT_FLOAT_EQ(top.position.y, topHome.y);
    EXPECT_FLOAT_EQ(bottom.position.y, bottomHome.y);
}

TEST_F(LobbyWindowTest, TheBookPanelAnswersTheJobWhileTheLobbyIsOpen) {
    LobbyWindow& lobby = Open();
    auto msg = std::make_shared<EventMsg>();
    // The message works as a question: the sender passes an empty EventMsg and the listener writes
    // its answer into it before SendMessage returns, so it can be read on the next line.
    EventManager::SendMessage(Constant::EventName::GetBookTrans, msg);
    const std::any* book = msg->GetData(LobbyWindow::kBookKey);
    ASSERT_NE(book, nullptr);
    // any_cast needs the exact stored type, so the lobby has to store a Node* and no other pointer
    // type.
    EXPECT_EQ(std::any_cast<Node*>(*book), &At(lobby, "SafeArea/Book"));

    WindowManager::Instance().CloseWindow(WindowType::LobbyWindow);
    auto late = std::make_shared<EventMsg>();
    EventManager::SendMessage(Constant::EventName::GetBookTrans, late);
    EXPECT_EQ(late->GetData(LobbyWindow::kBookKey), nullptr) << "a closed lobby stops listening";
    // Nothing is compared here: the calls pass if no handler reaches into the closed lobby. Gold
    // with its effect and level 3 would otherwise send coins and show the quick-work button.
    Player().AddMoney(5, true);
    Player().SetLevel(3);
}

// The older bus lives for the whole run; a lobby gone with its engine must not be called on it.
TEST_F(LobbyWindowTest, ALobbyThatWentWithoutClosingHearsNothingMore) {
    Open();
    // Takes the nodes away without CloseWindow, so the lobby gets no chance to sign off in its
    // closing step.
    Engine::Reset();
    auto msg = std::make_shared<EventMsg>();
    EventManager::SendMessage(Constant::EventName::GetBookTrans, msg);
    EventManager::SendMessage(Constant::EventName::OnFullScrUIClose);
    EXPECT_EQ(msg->GetData(LobbyWindow::kBookKey), nullptr);
    // The player's own changes are tried as well as the bus, since the lobby follows both.
    Player().AddMoney(5, true);
    Player().SetLevel(3);
}

TEST_F(LobbyWindowTest, TheStripHoldsOneCellPerSlotAndShowsTheSlotALevelOpens) {
    LobbyWindow& lobby = Open();
    ScrollList& strip = *lobby.furnitureList;
    // Held by reference, so the Status checks at the end see what SetLevel changed.
    const auto& slots = Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict();
    ASSERT_EQ(strip.CellCount(), static_cast<int>(slots.size()));
    int index = 0;
    for (const auto& [name, slot] : slots) {
        // Each cell is scrolled to, and given three frames, before its view is asked for.
        strip.JumpToDataIndex(index);
        Run(0.05);
        // The index is used first and raised afterwards, which keeps it in step with the
        // dictionary's order.
        Node* view = strip.ViewAt(index++);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->Name(), name);
        ASSERT_NE(view->GetComponent<NormalFurnitureCell>(), nullptr) << name;
        EXPECT_EQ(view->GetComponent<NormalFurnitureCell>()->Key(), name);
    }

    // Back to the start, so the positions below come from the level changes and not from the walk
    // over the cells.
    strip.SetNormalizedPosition(0);
    struct Case {
        int level;
        const char* slot;
        float position;
    };
    // Fan opens at 2; Chest and Tv at 3, the strip ends on the last one opened.
    for (Case c : {Case{2, "Fan", 0.12f}, Case{3, "Tv", 0.56f}}) {
        SCOPED_TRACE(c.slot);
        // Going to level 3 opens two slots in one call. Without a rule for which of them wins, the
        // strip could end on either, so the expected position is the one for Tv.
        Player().SetLevel(c.level);
        EXPECT_EQ(slots.find(c.slot)->Status, 1);
        EXPECT_NEAR(strip.NormalizedPosition(), c.position, 1e-4);
    }
    EXPECT_EQ(slots.find("Chest")->Status, 1);
    EXPECT_EQ(slots.find("Shoebox")->Status, 0);
}

// Opening the lobby is no level change: the strip shows the first slot on sale (whose cell
// lies wholly in view), or its start when nothing is on sale, wherever the opening's unlock
// pass announced a slot (level 1 announces the bed, which lies off the start).
TEST_F(LobbyWindowTest, AtOpeningTheStripShowsTheFirstSlotOnSale) {
    struct Case {
        const char* name;
        int level;
        std::vector<std::string> bought;
        int onSale;  // index of the first slot on sale, or -1
    };
    const std::vector<std::string> all = {"Sofa",    "TvDask",       "Dask",  "Fan",  "Chest",
                                          "Bed",     "Tv",           "Shoebox", "DiningTables", "Washer"};
    // Leaves out DiningTables and Washer. With the other eight bought, the first slot on sale is
    // the one at index 8.
    const std::vector<std::string> allButLastTwo(all.begin(), all.end() - 2);
    const Case cases[] = {
        {"a new player: the TV stand opens at level 1", 1, {}, 1},
        {"only the dining table and the washer are on sale", 4, allButLastTwo, 8},
        {"everything bought", 4, all, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Boot();
        // The level comes before the purchases and both before Open, so the unlock pass of the
        // opening finds bought slots with status 2. At level 4 the two slots left over are then
        // put on sale.
        Player().SetLevel(c.level);
        auto& slots = Game().GetModel<INormalFurnitureModel>()->NormalFurnitureDict();
        // at() throws for a name the dictionary lacks, so a misspelt slot cannot pass unnoticed.
        for (const std::string& name : c.bought) slots.at(name).Status = 2;
        LobbyWindow& lobby = Open();
        ScrollList& strip = *lobby.furnitureList;
        if (c.onSale < 0) {
            EXPECT_FLOAT_EQ(strip.ScrollPosition(), 0);
            continue;
        }
        // The cell may not begin before the visible part nor end after it. The view must exist
        // too, since a right scroll position alone would not show that the cell was built.
        EXPECT_GE(strip.CellStart(c.onSale), strip.ScrollPosition());
        EXPECT_LE(strip.CellStart(c.onSale) + strip.CellSize(c.onSale), strip.ScrollPosition() + strip.ViewportSize());
        EXPECT_NE(strip.ViewAt(c.onSale), nullptr);
    }
}

}  // namespace
}  // namespace quistel
