/*
 * Drives the visitor clock frame by frame and checks who arrives, when they arrive and when the
 * clock stands still. A test fills the table through UseTable, queues the random picks with Draws,
 * sends the start event and lets Run move time on; the spawn handler notes arrivals in arrivals_,
 * which the expectations read. UseTable has to come before Run, because it creates the system that
 * Run updates and the total weight that the queued draws are scaled by.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "config/IReadOnlyTheatreConfigModel.h"
#include "engine/Engine.h"
#include "engine/SomeUtils.h"
#include "house/GameStartEvent.h"
#include "house/SmallAmphitheaterOverCommand.h"
#include "house/SmallAmphitheaterSystem.h"
#include "house/SpawnSmallAmphitheaterEvent.h"
#include "support/GameFixture.h"

namespace quistel::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int R = 1;  // Reward
constexpr int N = 2;  // Normal

struct Row {
    int id;
    int type;
    int weight;
};

// The visitor clock on a table of its own, with the draws told in advance. The fixture's
// constants make the interval 20 seconds.
class SmallAmphitheaterSystemTest : public GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        Game().RegisterEvent<SpawnSmallAmphitheaterEvent>([this](const SpawnSmallAmphitheaterEvent& e) {
            // The stamp is the engine's time, not the wall clock's, so the gaps between arrivals
            // stay meaningful when a test moves the wall clock.
            arrivals_.push_back({e.Info->Id.Value(), Engine::Get().Time()});
        });
    }

    void TearDown() override {
        // The source set by Draws captures this fixture, so it must be taken out before the object
        // is gone.
        SomeUtils::SetRandomSource(nullptr);
        Engine::Reset();
        GameFixture::TearDown();
    }

    // A new visitor clock on these rows; every arrival is noted with its time.
    void UseTable(const std::vector<Row>& rows) {
        TableDict<SmallAmphitheaterConfig> dict;
        total_ = 0;
        for (const auto& row : rows) {
            auto record = std::make_shared<SmallAmphitheaterConfig>();
            record->Id = row.id;
            record->Name = "visitor " + std::to_string(row.id);
            record->Type = row.type;
            record->Weight = row.weight;
            dict.insert(row.id, record);
            total_ += row.weight;
        }
        Game().GetModel<IReadOnlyTheatreConfigModel>()->SetSmallAmphitheaterDictById(std::move(dict));
        auto made = std::make_shared<SmallAmphitheaterSystem>();
        // The game is handed the shared pointer, while system_ is a bare pointer to the same
        // object; it has to be renewed whenever a new system is registered.
        system_ = made.get();
        Game().RegisterSystem<ISmallAmphitheaterSystem>(made);
    }

    // The draws the clock makes from now on, as whole numbers below the total weight; the
    // last one is repeated.
    void Draws(std::vector<int> draws) {
        // At least one number is needed, since the source reads front() without looking whether
        // the queue is empty.
        draws_ = std::deque<int>(draws.begin(), draws.end());
        SomeUtils::SetRandomSource([this] {
            const int r = draws_.front();
            if (draws_.size() > 1) draws_.pop_front();
            // The half aims at the middle of the wanted whole number, so float rounding cannot tip
            // it to a neighbour: draw 10 of a total of 40 gives 10.5 / 40 = 0.2625, which scales
            // back to 10.5 and still counts as 10. total_ is read when the draw happens, so it
            // follows the table then in use.
            return (static_cast<float>(r) + 0.5f) / static_cast<float>(total_);
        });
    }

    void Start() { Game().SendEvent(GameStartEvent{}); }
    void Over(int id) { Game().SendCommand(SmallAmphitheaterOverCommand(id)); }

    // Frames as the game runs them: the wall clock moves with the game's own.
    void Run(double seconds) {
        // The small margin absorbs the rounding error of the summed frames; without it Run(0.1)
        // could make a seventh frame instead of six.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            env_.Clock().Advance(kFrame);
            Engine::Get().Step(kFrame);
            system_->Update();
        }
    }

    std::vector<int> ArrivedIds() const {
        std::vector<int> ids;
        for (const auto& arrival : arrivals_) ids.push_back(arrival.id);
        return ids;
    }

    struct Arrival {
        int id;
        double at;
    };
    SmallAmphitheaterSystem* system_ = nullptr;
    std::vector<Arrival> arrivals_;
    std::deque<int> draws_;
    int total_ = 0;
};

TEST_F(SmallAmphitheaterSystemTest, TheDrawFallsOnTheFirstRowWhoseRunningWeightExceedsIt) {
    struct Case {
        int draw;
        int id;
    };
    // The running weights are 10, 10 and 40. Draw 9 is below the first 10 and gives visitor 1;
    // draw 10 is not exceeded by either 10 and falls through to visitor 3, so the row of weight 0
    // can never be hit.
    for (const Case& c : {Case{0, 1}, Case{9, 1}, Case{10, 3}, Case{39, 3}}) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        arrivals_.clear();
        UseTable({{1, R, 10}, {2, R, 0}, {3, N, 30}});
        Draws({c.draw});
        Start();
        Run(19.9);
        EXPECT_TRUE(arrivals_.empty()) << "nobody comes before the interval has passed";
        Run(0.2);
        EXPECT_EQ(ArrivedIds(), std::vector<int>{c.id});
    }
}

TEST_F(SmallAmphitheaterSystemTest, AVisitorOfNoWeightComesOnlyWhenForced) {
    UseTable({{1, R, 10}, {2, R, 0}, {3, N, 30}});
    Draws({0, 9, 10, 39});
    Start();
    Run(100);
    for (int id : ArrivedIds()) EXPECT_NE(id, 2);

    arrivals_.clear();
    // A new table means a new system, so the visitors and the elapsed time of the first half do
    // not carry over.
    UseTable({{1, R, 10}, {2, R, 0}, {3, N, 30}});
    system_->SetForceThing(2);
    Start();
    Run(21);
    EXPECT_EQ(ArrivedIds(), std::vector<int>{2});
}

TEST_F(SmallAmphitheaterSystemTest, AVisitorAlreadyOnStageLeavesTheIntervalRunningAndTheNextFrameDrawsAgain) {
    UseTable({{1, R, 10}, {3, N, 30}});
    // The first 0 brings visitor 1, the second 0 picks it again while it is still on stage, and
    // the 10 reaches visitor 3.
    Draws({0, 0, 10});
    Start();
    Run(21);
    ASSERT_EQ(ArrivedIds(), std::vector<int>{1});
    // Twenty seconds later visitor 1 is drawn again: nobody comes, and the frame after it
    // visitor 3 does, without waiting another interval.
    Run(20);
    ASSERT_EQ(ArrivedIds(), (std::vector<int>{1, 3}));
    EXPECT_GE(arrivals_[1].at - arrivals_[0].at, 20);
    // The refused draw costs one frame, and the upper bound leaves a little room for where the
    // frames fall around the 20 seconds.
    EXPECT_LT(arrivals_[1].at - arrivals_[0].at, 20 + 3 * kFrame);
}

TEST_F(SmallAmphitheaterSystemTest, ASecondNormalVisitorWaitsUntilTheFirstHasGone) {
    UseTable({{3, N, 10}, {5, N, 10}});
    // The 10 is repeated from the second draw on, so visitor 5 is picked again and again while
    // visitor 3 holds the place for a Normal one.
    Draws({0, 10});
    Start();
    Run(100);
    ASSERT_EQ(ArrivedIds(), std::vector<int>{3});
    EXPECT_TRUE(system_->Started());

    // The time is taken before the departure, so the measured delay includes the whole wait after
    // it.
    const double gone = Engine::Get().Time();
    Over(3);
    Run(0.1);
    ASSERT_EQ(ArrivedIds(), (std::vector<int>{3, 5}));
    EXPECT_LT(arrivals_[1].at - gone, 0.1) << "the interval has long passed: the next one comes at once";
}

TEST_F(SmallAmphitheaterSystemTest, AVisitorTurnedAwayAsItArrivesLeavesNoMarkOrClockBehind) {
    // The stage sends a visitor away at once when it has nowhere to stand.
    Game().RegisterEvent<SpawnSmallAmphitheaterEvent>([this](const SpawnSmallAmphitheaterEvent& e) {
        // This runs inside the spawn event, so the departure is handled while the arrival is still
        // being announced.
        if (e.Info->Id.Value() == 3) Over(3);
    });
    UseTable({{3, N, 10}, {5, N, 10}});
    Draws({0, 10});
    Start();
    Run(20.1);
    ASSERT_EQ(ArrivedIds(), std::vector<int>{3});
    EXPECT_TRUE(system_->Infos().empty());
    Run(20.1);
    ASSERT_EQ(ArrivedIds(), (std::vector<int>{3, 5})) << "the Normal visitor that went frees the way for the next";
    EXPECT_GE(arrivals_[1].at - arrivals_[0].at, 20) << "an arrival turned away still counts for the interval";
}

TEST_F(SmallAmphitheaterSystemTest, TheClockStopsAtTwoRewardVisitorsAndANormalOneAndGoesOnWithEachDeparture) {
    UseTable({{1, R, 10}, {2, R, 10}, {3, N, 10}, {6, R, 10}});
    Draws({0, 10, 20, 30});
    Run(100);
    EXPECT_TRUE(arrivals_.empty()) << "the clock waits for the house to be up";

    Start();
    // Arrivals fall at about 20, 40 and 60 seconds, so 63 seconds covers three of them and fills
    // the house.
    Run(63);
    ASSERT_EQ(ArrivedIds(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(system_->Started());
    Run(100);
    EXPECT_EQ(arrivals_.size(), 3u);

    Over(1);
    EXPECT_TRUE(system_->Started());
    EXPECT_FALSE(system_->Infos().contains(1));
    // Six frames are enough, because the interval ran out during the 100 idle seconds.
    Run(0.1);
    EXPECT_EQ(ArrivedIds(), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_FALSE(system_->Started());

    // A visitor that is not on stage changes nothing.
    Over(1);
    EXPECT_FALSE(system_->Started());
}

TEST_F(SmallAmphitheaterSystemTest, ATableWithNothingToDrawBringsNobody) {
    for (const auto& rows : {std::vector<Row>{}, std::vector<Row>{{1, R, 0}, {3, N, 0}}}) {
        SCOPED_TRACE(std::to_string(rows.size()) + " rows");
        arrivals_.clear();
        UseTable(rows);
        Start();
        Run(60);
        EXPECT_TRUE(arrivals_.empty());
    }
    // Forcing still brings the forced visitor.
    system_->SetForceThing(2);
    // The forced number is the row's place counted from 1, not its id: in this table the second
    // row is visitor 3. The interval has already passed in the 60 seconds before.
    Run(0.1);
    EXPECT_EQ(ArrivedIds(), std::vector<int>{3});
}

TEST_F(SmallAmphitheaterSystemTest, ForcingARowTheTableDoesNotHaveIsRefused) {
    UseTable({{1, R, 10}, {2, R, 10}, {3, N, 10}});
    EXPECT_EQ(system_->ForceThing(), -1);
    system_->SetForceThing(3);
    // The place is given counted from 1 and kept counted from 0, so 3 is held as 2, and 0 and 4
    // fall outside the three rows. A refused number leaves the earlier choice standing.
    EXPECT_EQ(system_->ForceThing(), 2);
    for (int id : {-1, -7, 0, 4}) {
        system_->SetForceThing(id);
        EXPECT_EQ(system_->ForceThing(), 2) << "SetForceThing(" << id << ")";
    }
    // Draw 0 would pick visitor 1, so the arrival of visitor 3 shows that the forced row wins.
    Draws({0});
    Start();
    Run(21);
    EXPECT_EQ(ArrivedIds(), std::vector<int>{3});
}

TEST_F(SmallAmphitheaterSystemTest, TheTriggerTimeSetsTheIntervalUnlessItIsZero) {
    struct Case {
        int trigger;
        double firstArrival;
    };
    for (const Case& c : {Case{0, 20}, Case{3, 3}, Case{45, 45}}) {
        SCOPED_TRACE("trigger " + std::to_string(c.trigger));
        arrivals_.clear();
        UseTable({{1, R, 10}});
        // The trigger time goes to the fresh system before the start event; 0 leaves the usual 20
        // seconds in force.
        system_->SetTriggerTime(c.trigger);
        Draws({0});
        Start();
        const double started = Engine::Get().Time();
        Run(60);
        ASSERT_FALSE(arrivals_.empty());
        EXPECT_GE(arrivals_[0].at - started, c.firstArrival);
        EXPECT_LT(arrivals_[0].at - started, c.firstArrival + 2 * kFrame);
    }
}

TEST_F(SmallAmphitheaterSystemTest, AWallClockSetBackDoesNotHoldTheVisitorsBack) {
    UseTable({{1, R, 10}, {2, R, 10}});
    Draws({0, 10});
    Start();
    Run(10);
    // Ten seconds are already waited, and 11 more must be enough; a wait measured by plain wall
    // time would last another hour.
    env_.Clock().SetUnixSeconds(env_.Clock().UnixSeconds() - 3600);
    Run(11);
    EXPECT_EQ(ArrivedIds(), std::vector<int>{1});
    env_.Clock().SetUnixSeconds(env_.Clock().UnixSeconds() - 86400);
    Run(21);
    EXPECT_EQ(ArrivedIds(), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace quistel::test
