#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectPool.h"
#include "engine/SkeletonAnimation.h"
#include "engine/SomeUtils.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "house/AmphitheaterStage.h"
#include "house/FurnitureUpdateAnimCommand.h"
#include "house/SmallAmphitheater.h"
#include "house/SmallAmphitheaterLeaveEvent.h"
#include "house/SmallAmphitheaterManager.h"
#include "house/SmallAmphitheaterOverEvent.h"
#include "house/SpawnCarryAnimCommand.h"
#include "house/SpawnSmallAmphitheaterEvent.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "house/HouseFixture.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "ui/CommonUI.h"
#include "work/JobSgltSc.h"

namespace quistel::test {
namespace {

constexpr float kWalkStart = 2300;
constexpr double kPlay = 1.6;  // idle and act, 0.8 s each

// The stage over the fixture's flat (x 0 to 2160; the camera shows 0 to 720). Visitor 7
// stands beyond the walkers' entry, so it walks in towards the right.
constexpr const char* kStage = R"({
  "figure": [180, 240],
  "frontBand": 392, "frontRow": 392, "backRow": 480,
  "walkStart": [2300, 298],
  "spots": {
    "1": [500, 340], "2": [620, 420], "3": [300, 298], "4": [150, 400], "5": [400, 298],
    "6": [200, 298], "7": [2500, 298], "8": [450, 298], "9": [350, 298]
  }
})";

class SmallAmphitheaterManagerTest : public HouseFixture {
protected:
    void SetUp() override {
        std::vector<std::string> problems;
        stage_ = AmphitheaterLayout::Parse(kStage, problems);
        ASSERT_TRUE(problems.empty());
        HouseFixture::SetUp();
        stage = house_->GetNode().FindDeep(AmphitheaterStage::kRoot);
        ASSERT_NE(stage, nullptr);
        manager = stage->GetComponent<SmallAmphitheaterManager>();
        handles.Add(Game().RegisterEvent<SmallAmphitheaterOverEvent>(
            [this](const SmallAmphitheaterOverEvent& e) { over.push_back(e.Id); }));
        handles.Add(Game().RegisterEvent<SmallAmphitheaterLeaveEvent>(
            [this](const SmallAmphitheaterLeaveEvent& e) { left.push_back(e); }));
        savedReward = TheGameUtils::Theatre_Reward;
    }

    void TearDown() override {
        handles.UnRegisterAll();
        TheGameUtils::Theatre_Reward = savedReward;
        SomeUtils::SetRandomSource(nullptr);
        HouseFixture::TearDown();
    }

    void Spawn(int id, int type) {
        SmallAmphitheaterConfig row;
        row.Id = id;
        row.Name = "visitor " + std::to_string(id);
        row.Type = type;
        Game().SendEvent(SpawnSmallAmphitheaterEvent{std::make_shared<SmallAmphitheaterInfo>(row)});
    }

    Node& Figure(const std::string& path) const {
        Node* node = stage->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    bool OnStage(const std::string& path) const { return Figure(path).ActiveInHierarchy(); }
    int Gold() { return Player().Money().Value(); }
    // Smoke puffs playing on the stage now.
    int Puffs() const {
        int puffs = 0;
        for (Node* child : stage->Children())
            puffs += child->Name() == SmallAmphitheaterManager::kSmoke && child->ActiveSelf() ? 1 : 0;
        return puffs;
    }

    Node* stage = nullptr;
    SmallAmphitheaterManager* manager = nullptr;
    UnregisterList handles;
    std::vector<int> over;
    std::vector<SmallAmphitheaterLeaveEvent> left;
    int savedReward = 0;
};

// Walked in from the entry at three steps a second whichever side the spot is on, a Normal
// visitor plays as often as its figure says, goes in a puff of smoke and is walked out again,
// mirrored; the clock hears of it when the walker is out.
TEST_F(SmallAmphitheaterManagerTest, ANormalVisitorWalksInPlaysItsCountAndWalksOut) {
    struct Case {
        int id;
        float x;
        int plays;
    };
    for (const Case& c : {Case{3, 300, 4}, Case{5, 400, 5}, Case{7, 2500, 2}, Case{8, 450, 5}, Case{9, 350, 1}}) {
        const std::string name = std::to_string(c.id);
        SCOPED_TRACE("visitor " + name);
        over.clear();
        left.clear();
        const double walk = std::abs(kWalkStart - c.x) / SmallAmphitheaterManager::kWalkSpeed;
        Spawn(c.id, 2);
        Node& walker = *manager->Walk;
        EXPECT_TRUE(walker.ActiveSelf());
        EXPECT_EQ(walker.position, (Vec2{kWalkStart, 298}));
        EXPECT_EQ(walker.scale, (Vec2{0.9f, 0.9f}));
        Run(walk / 2);
        EXPECT_NEAR(walker.position.x, (kWalkStart + c.x) / 2, 12);
        EXPECT_FALSE(OnStage(name));
        Run(walk / 2 + 0.05);
        EXPECT_TRUE(OnStage(name));
        EXPECT_FALSE(walker.ActiveSelf());

        Run(c.plays * kPlay - 0.15);
        EXPECT_TRUE(OnStage(name));
        EXPECT_TRUE(left.empty());
        Run(0.3);
        EXPECT_FALSE(OnStage(name));
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].Id, c.id);
        EXPECT_EQ(left[0].StartPoint, (Vec2{c.x, 298}));
        EXPECT_EQ(Puffs(), 1);
        EXPECT_TRUE(walker.ActiveSelf());
        EXPECT_EQ(walker.scale, (Vec2{-0.9f, 0.9f}));
        Run(walk - 0.3);
        EXPECT_TRUE(over.empty());
        Run(0.3);
        EXPECT_EQ(over, std::vector<int>{c.id});
        EXPECT_FALSE(walker.ActiveSelf());
        EXPECT_EQ(Puffs(), 0);
    }
}

// Visitor 1 comes in one of its three looks, the lucky cat and the neighbour in place; the
// two Reward visitors stay until they are tapped.
TEST_F(SmallAmphitheaterManagerTest, SomeVisitorsAppearInPlace) {
    struct Case {
        float draw;
        const char* look;
    };
    for (const Case& c : {Case{0, "1a"}, Case{0.5f, "1b"}, Case{1, "1c"}}) {
        SCOPED_TRACE(c.look);
        SomeUtils::SetRandomSource([draw = c.draw] { return draw; });
        Figure("1").SetActive(false);
        Spawn(1, 1);
        Run(0.05);
        for (const char* look : {"1a", "1b", "1c"})
            EXPECT_EQ(OnStage(std::string("1/") + look), std::string(look) == c.look) << look;
        auto* figure = manager->ShownFigure(1);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetNode().Name(), c.look);
        EXPECT_EQ(figure->Info->Id.Value(), 1);
    }
    Spawn(2, 1);
    Spawn(4, 2);
    Run(0.05);
    EXPECT_TRUE(OnStage("2"));
    EXPECT_TRUE(OnStage("4"));
    EXPECT_FALSE(manager->Walk->ActiveSelf());
    Run(60);
    EXPECT_TRUE(OnStage("1/1c"));
    EXPECT_TRUE(OnStage("2"));
    EXPECT_EQ(over, std::vector<int>{4}) << "only the neighbour has gone";
}

// The neighbour chats, and when the chat is over it goes in smoke and walks out from where
// it stood, smaller at the back of the floor.
TEST_F(SmallAmphitheaterManagerTest, TheNeighbourLeavesWhenItsChatIsOver) {
    Spawn(4, 2);
    Run(0.05);
    auto* neighbour = Figure("4").GetComponent<SmallAmphitheater>();
    EXPECT_TRUE(neighbour->Chat);
    Run(5.8);
    EXPECT_TRUE(OnStage("4"));
    EXPECT_EQ(neighbour->GetNode().GetComponent<SkeletonAnimation>()->CurrentAnimation(), "chat");
    Run(0.3);
    EXPECT_FALSE(OnStage("4"));
    EXPECT_FALSE(neighbour->Chat);
    EXPECT_EQ(Puffs(), 1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].StartPoint, (Vec2{150, 400}));
    EXPECT_EQ(manager->Walk->scale, (Vec2{-0.8f, 0.8f}));
    Run((kWalkStart - 150) / SmallAmphitheaterManager::kWalkSpeed + 0.1);
    EXPECT_EQ(over, std::vector<int>{4});
}

// A tap on a Reward visitor: it goes in smoke, its effect shows 0.4 s later (the cat's shine,
// or coins where the visitor stood), and after 0.5 s more a minute of income is paid and the
// clock hears it has gone. A second tap meanwhile pays nothing more.
TEST_F(SmallAmphitheaterManagerTest, ATapOnARewardVisitorPaysItsMinuteOfIncomeOnce) {
    struct Case {
        const char* name;
        int id;
        int reward;
        int salaryBuffPerDay;
        int gold;
        const char* effect;
    };
    const Case cases[] = {
        {"one and a half gold a second", 1, 60, 129600, 90, SmallAmphitheaterManager::kCoins},
        {"a fraction of gold is cut off", 2, 60, 100000, 69, SmallAmphitheaterManager::kShine},
        {"whole gold a float per second falls short of", 1, 60, 180000, 125, SmallAmphitheaterManager::kCoins},
        {"no reward set", 1, 0, 129600, 0, SmallAmphitheaterManager::kCoins},
    };
    // The lobby makes the job service before the first visitor comes.
    JobSgltSc::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        over.clear();
        TheGameUtils::Theatre_Reward = c.reward;
        Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, c.salaryBuffPerDay, false);
        SomeUtils::SetRandomSource([] { return 0.0f; });
        Spawn(c.id, 1);
        Run(0.1);
        auto* visitor = manager->ShownFigure(c.id);
        ASSERT_NE(visitor, nullptr);
        Node& figure = visitor->GetNode();
        const int before = Gold();

        ASSERT_TRUE(Engine::Get().TapNode(figure));
        EXPECT_FALSE(figure.GetComponent<SkeletonAnimation>()->Enabled());
        EXPECT_EQ(Puffs(), 1);
        EXPECT_TRUE(Engine::Get().TapNode(figure));
        Run(0.35);
        EXPECT_FALSE(OnStage(c.effect));
        Run(0.1);
        EXPECT_TRUE(OnStage(c.effect));
        if (c.id == 1) {
            EXPECT_EQ(Figure(c.effect).position, (Vec2{500, 340}));
        }
        Run(0.4);
        EXPECT_EQ(Gold(), before);
        EXPECT_TRUE(over.empty());
        Run(0.1);
        EXPECT_EQ(Gold(), before + c.gold);
        EXPECT_EQ(over, std::vector<int>{c.id});
        EXPECT_FALSE(figure.ActiveInHierarchy());
        EXPECT_TRUE(visitor->CanGetReword);
        EXPECT_TRUE(figure.GetComponent<SkeletonAnimation>()->Enabled());
        Node* tip = UIRoot::GetNoticeStation().Find(CommonUI::kGoldTip);
        EXPECT_EQ(tip != nullptr && tip->ActiveSelf(), c.gold > 0);
        if (c.gold > 0) {
            EXPECT_EQ(tip->GetComponentInChildren<Label>()->Text(), "+" + std::to_string(c.gold));
        }
        Run(2);
        EXPECT_EQ(Gold(), before + c.gold);
        EXPECT_EQ(over.size(), 1u);
    }
}

// Only Reward visitors take taps, and never through a window's control above them.
TEST_F(SmallAmphitheaterManagerTest, TapsReachOnlyRewardVisitorsNotUnderTheWindows) {
    TheGameUtils::Theatre_Reward = 60;
    Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, 86400, false);
    const int before = Gold();
    Spawn(9, 2);
    Run((kWalkStart - 350) / SmallAmphitheaterManager::kWalkSpeed + 0.1);
    ASSERT_TRUE(OnStage("9"));
    EXPECT_NE(Engine::Get().HitNode(Figure("9").WorldPosition() + Vec2{0, 60}), &Figure("9"));

    Spawn(2, 1);
    Run(0.1);
    Node* button = UIRoot::GetWorkStation().AddChild("Cover");
    button->AddComponent<Image>();
    int pressed = 0;
    button->AddComponent<Button>()->AddListener([&pressed] { ++pressed; });
    button->anchorMin = button->anchorMax = {0, 0};
    button->pivot = {0, 0};
    button->position = Figure("2").WorldPosition() - Vec2{100, 20};
    button->size = {200, 300};
    EXPECT_TRUE(Engine::Get().TapNode(Figure("2")));
    EXPECT_EQ(pressed, 1);
    Run(1.5);
    EXPECT_TRUE(OnStage("2"));
    EXPECT_EQ(Gold(), before);
}

// A carrier walks a bought piece in from the right in two seconds, on the floor in front of
// it: the second carrier for the front row, the first for the back and for pieces standing
// on others; then it goes in smoke and the house hears once.
TEST_F(SmallAmphitheaterManagerTest, ACarrierBringsThePieceAndAnswersOnce) {
    struct Case {
        const char* name;
        Vec2 aim;
        const char* carrier;
        float walksAt;
        float scale;
    };
    const Case cases[] = {
        {"front row", {360, 305}, "Move2", 260, 0.9f},
        {"back row", {1800, 480}, "Move1", 435, 0.8f},
        {"on another piece", {1000, 670}, "Move1", 435, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> answers;
        NormalFurnitureLevelEvent obj{"Sofa", 102, true, true};
        Game().SendCommand(SpawnCarryAnimCommand(
            c.aim, [&answers](const NormalFurnitureLevelEvent& e) { answers.push_back(e.Furniture); }, obj));
        Node& carrier = Figure(c.carrier);
        EXPECT_TRUE(carrier.ActiveSelf());
        EXPECT_EQ(carrier.position, (Vec2{c.aim.x + 768, c.walksAt}));
        EXPECT_EQ(carrier.scale, (Vec2{c.scale, c.scale}));
        Run(1.0);
        EXPECT_NEAR(carrier.position.x, c.aim.x + 384, 12);
        EXPECT_TRUE(answers.empty());
        Run(1.05);
        EXPECT_EQ(answers, std::vector<std::string>{"Sofa"});
        EXPECT_FALSE(carrier.ActiveSelf());
        EXPECT_EQ(Puffs(), 1);
        Run(3);
        EXPECT_EQ(answers.size(), 1u);
    }
}

// The hammering plays for two seconds where the piece stands (on the floor below a piece
// that stands on another) and answers once; a second one meanwhile has a worker of its own.
TEST_F(SmallAmphitheaterManagerTest, TheHammeringAnswersEachPieceOnceAfterTwoSeconds) {
    ScopedLogCapture log;
    int first = 0, second = 0;
    Game().SendCommand(FurnitureUpdateAnimCommand({360, 305}, [&first] { ++first; }, {"Bed", 601, true, true}));
    EXPECT_TRUE(log.Contains("升级噗噗欧"));
    Node& worker = *manager->FurnitureUpdate;
    EXPECT_TRUE(worker.ActiveSelf());
    EXPECT_EQ(worker.position, (Vec2{360, 305}));
    Run(1.0);
    Game().SendCommand(FurnitureUpdateAnimCommand({1000, 670}, [&second] { ++second; }, {"Pc", 1301, true, true}));
    Run(0.95);
    EXPECT_EQ(first, 0);
    Run(0.1);
    EXPECT_EQ(first, 1);
    std::vector<Vec2> working;
    for (Node* child : stage->Children())
        if (child->Name() == "FurnitureUpdate" && child->ActiveSelf()) working.push_back(child->position);
    EXPECT_EQ(working, (std::vector<Vec2>{Vec2{1000, 480}})) << "the second piece is hammered from the floor below it";
    EXPECT_EQ(second, 0);
    Run(1.0);
    EXPECT_EQ(second, 1);
    Run(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// Walks that overlap each take a walker: one visitor walking out while the next walks in
// are both seen all the way.
TEST_F(SmallAmphitheaterManagerTest, OverlappingWalksEachHaveAWalker) {
    auto walking = [this] {
        std::vector<float> at;
        for (Node* child : stage->Children())
            if (child->Name() == "Walk" && child->ActiveSelf()) at.push_back(child->position.x);
        return at;
    };
    const double walkOf9 = (kWalkStart - 350) / SmallAmphitheaterManager::kWalkSpeed;
    const double walkOf6 = (kWalkStart - 200) / SmallAmphitheaterManager::kWalkSpeed;
    Spawn(9, 2);
    Run(walkOf9 + kPlay + 0.2);
    ASSERT_EQ(left.size(), 1u);
    Run(1.0);
    Spawn(6, 1);
    Run(1.0);
    EXPECT_EQ(walking().size(), 2u);
    Run(walkOf9 - 2.0 + 0.1);
    EXPECT_EQ(over, std::vector<int>{9});
    ASSERT_EQ(walking().size(), 1u) << "the walker bringing visitor 6 is still on its way";
    EXPECT_GT(walking()[0], 200);
    EXPECT_FALSE(OnStage("6"));
    Run(walkOf6 - walkOf9 + 1.0);
    EXPECT_TRUE(OnStage("6"));
    EXPECT_TRUE(walking().empty());
}

// With the stage in the house a purchase waits for its carrier and hammering, and is in for
// good after them.
TEST_F(SmallAmphitheaterManagerTest, APurchaseInTheHouseIsCarriedInAndHammered) {
    Init();
    ScopedLogCapture log;
    Game().SendCommand(NormalFurnitureLevelCommand("Bed", 601, true, true));
    EXPECT_TRUE(Figure("Move2").ActiveSelf());
    Run(1.95);
    EXPECT_EQ(Shown("Bed"), "");
    Run(0.1);
    EXPECT_EQ(Shown("Bed"), "601");
    EXPECT_TRUE(manager->FurnitureUpdate->ActiveSelf());
    Run(2.0);
    EXPECT_FALSE(manager->FurnitureUpdate->ActiveSelf());
    EXPECT_TRUE(UIVisible());
    Run(5);
    EXPECT_FALSE(log.Contains("没有回应"));
    EXPECT_EQ(Shown("Bed"), "601");
}

// Another account's login replaces the container: what the stage showed goes with the old
// one, and the new one's visitors come to the same stage.
TEST_F(SmallAmphitheaterManagerTest, ANewContainerFindsAnEmptyStageListening) {
    Spawn(2, 1);
    Spawn(3, 2);
    Run(0.5);
    ASSERT_TRUE(OnStage("2"));
    ASSERT_TRUE(manager->Walk->ActiveSelf());
    handles.UnRegisterAll();
    Boot();
    Run(0.1);
    EXPECT_FALSE(OnStage("2"));
    EXPECT_FALSE(manager->Walk->ActiveSelf());
    Run(10);
    EXPECT_FALSE(OnStage("3")) << "the walk that was under way is not finished for the old container";
    Spawn(5, 2);
    EXPECT_TRUE(manager->Walk->ActiveSelf());
}

// A login that replaces the container while a tap's reward is under way: the old account's
// reward goes with it, and the lucky cat that comes for the new one takes its own tap.
TEST_F(SmallAmphitheaterManagerTest, AVisitorTappedJustBeforeANewContainerCanBeTappedAgainWhenItComesBack) {
    TheGameUtils::Theatre_Reward = 60;
    JobSgltSc::Instance();
    Spawn(2, 1);
    Run(0.1);
    ASSERT_TRUE(Engine::Get().TapNode(Figure("2")));
    Run(0.2);
    handles.UnRegisterAll();
    Boot();
    Run(0.1);
    ASSERT_FALSE(OnStage("2"));
    Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, 86400, false);
    const int before = Gold();
    Spawn(2, 1);
    Run(0.1);
    ASSERT_TRUE(OnStage("2"));
    EXPECT_TRUE(Figure("2").GetComponent<SkeletonAnimation>()->Enabled()) << "the cat is drawn";
    ASSERT_TRUE(Engine::Get().TapNode(Figure("2")));
    Run(1);
    EXPECT_EQ(Gold(), before + 60);
    EXPECT_FALSE(OnStage("2"));
}

// A tap paid while there is no job service (the game shutting down, or the lobby not set up
// yet) pays nothing and makes no service, and the visitor still leaves.
TEST_F(SmallAmphitheaterManagerTest, WithoutAJobServiceATapPaysNothingAndTheVisitorStillLeaves) {
    TheGameUtils::Theatre_Reward = 60;
    Game().GetModel<IBuffModel>()->CreateOrUpdateBuff(1001, 86400, false);
    const int before = Gold();
    Spawn(2, 1);
    Run(0.1);
    ASSERT_TRUE(Engine::Get().TapNode(Figure("2")));
    Run(1);
    EXPECT_EQ(Gold(), before);
    EXPECT_FALSE(JobSgltSc::HasInstance());
    EXPECT_EQ(over, std::vector<int>{2});
    EXPECT_FALSE(OnStage("2"));
    auto* visitor = Figure("2").GetComponent<SmallAmphitheater>();
    ASSERT_NE(visitor, nullptr);
    EXPECT_TRUE(visitor->CanGetReword);
}

}  // namespace
}  // namespace quistel::test
