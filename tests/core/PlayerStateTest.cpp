/*
 * Checks the player's gold, attributes, experience, level and skin through the game's system and
 * model interfaces, on the values of the test tables. The fixture supplies a running game, and
 * Restart() brings it up again from what was saved, which shows whether a change was really
 * stored. Other tests watch the notifications, read the storage directly or push numbers to the
 * integer limit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "core/CurrencyCollectEvent.h"
#include "core/IGameModel.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/IStorage.h"
#include "core/QuistelGame.h"
#include "platform/Log.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

class PlayerStateTest : public test::GameFixture {
protected:
    // Looked up anew on each call, so the tests can go on using Player() and Model() after
    // Restart() without holding an old reference.
    IPlayerBaseSystem& Player() { return *Game().GetSystem<IPlayerBaseSystem>(); }
    IPlayerBaseModel& Model() { return *Game().GetModel<IPlayerBaseModel>(); }
};

TEST_F(PlayerStateTest, FreshSaveTakesTheTableStartingValuesAndASavedOneWins) {
    EXPECT_EQ(Player().GetMoney(), 500);
    EXPECT_EQ(Player().GetEq(), 7);
    EXPECT_EQ(Player().GetIq(), 8);
    EXPECT_EQ(Player().GetLevel(), 1);
    EXPECT_EQ(Player().GetStrength(), 3);
    EXPECT_EQ(Player().GetSkin(), "bg_gdf");
    EXPECT_EQ(Player().GetHangNumber(), 100);

    // The sums start from the table values: 500 + 25 = 525, 7 + 2 = 9 and 8 + 3 = 11. Had the
    // restart applied the table again, the first values would be back.
    Player().AddMoney(25, false);
    Player().AddEq(2);
    Player().AddIq(3);
    Restart();
    EXPECT_EQ(Player().GetMoney(), 525);
    EXPECT_EQ(Player().GetEq(), 9);
    EXPECT_EQ(Player().GetIq(), 11);
}

TEST_F(PlayerStateTest, OneGainRaisesSeveralLevelsKeepsTheRestAndNotifiesEachStep) {
    std::vector<int> levels;
    std::vector<std::string> skins;
    Model().Level().Register([&](const int& l) { levels.push_back(l); });
    Model().Skin().Register([&](const std::string& s) { skins.push_back(s); });

    // Level 1 takes 100 of the 350 and level 2 takes 200, which leaves 50 at level 3. Listeners
    // must hear of level 2 and its skin too, not just of the final state.
    Player().AddExperience(350);
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_EQ(Player().GetExperience(), 50);
    EXPECT_EQ(Player().GetSkin(), "bg_3");
    EXPECT_EQ(levels, (std::vector<int>{2, 3}));
    EXPECT_EQ(skins, (std::vector<std::string>{"bg_2", "bg_3"}));

    Restart();
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_EQ(Player().GetExperience(), 50);
    EXPECT_EQ(Player().GetSkin(), "bg_3");
}

TEST_F(PlayerStateTest, AtTheTopLevelExperienceKeepsGrowing) {
    ScopedLogCapture log;
    // The first three amounts pay for the climb from level 1 to 4, the last level here, and 40
    // remain.
    Player().AddExperience(100 + 200 + 300 + 40);
    EXPECT_EQ(Player().GetLevel(), 4);
    EXPECT_EQ(Player().GetSkin(), "bg_4");
    EXPECT_EQ(Player().GetExperience(), 40);
    EXPECT_TRUE(log.Contains("等级已达上线"));

    // With no level left to pay for, nothing is deducted: 40 + 1000 = 1040.
    Player().AddExperience(1000);
    EXPECT_EQ(Player().GetLevel(), 4);
    EXPECT_EQ(Player().GetExperience(), 1040);
}

TEST_F(PlayerStateTest, SpendingAllGoldSucceedsAndOneMoreIsRefused) {
    ScopedLogCapture log;
    // One more than the balance is tried first, and the refusal must leave all 500 in place for
    // the exact payment that follows.
    EXPECT_FALSE(Player().ReduceMoney(501));
    EXPECT_EQ(Player().GetMoney(), 500);
    EXPECT_TRUE(log.Contains("金币不足"));
    EXPECT_TRUE(Player().ReduceMoney(500));
    EXPECT_EQ(Player().GetMoney(), 0);
}

TEST_F(PlayerStateTest, OnlyAnimatedGoldSendsTheCollectEvent) {
    int collects = 0;
    Game().RegisterEvent<CurrencyCollectEvent>([&](const CurrencyCollectEvent&) { ++collects; });
    // The second argument asks for the collect animation. The gold is added in both cases, but the
    // event goes out only for true.
    Player().AddMoney(10, false);
    EXPECT_EQ(collects, 0);
    Player().AddMoney(10, true);
    EXPECT_EQ(collects, 1);
}

TEST_F(PlayerStateTest, AdditionsStopAtTheIntegerLimitsInsteadOfWrapping) {
    struct Case {
        const char* name;
        // Plain functions let the three amounts share one loop, although the getters and adders
        // have different names.
        std::function<void(IPlayerBaseSystem&, int)> add;
        std::function<int(IPlayerBaseSystem&)> get;
    };
    const Case cases[] = {
        {"gold", [](auto& p, int v) { p.AddMoney(v, false); }, [](auto& p) { return p.GetMoney(); }},
        {"iq", [](auto& p, int v) { p.AddIq(v); }, [](auto& p) { return p.GetIq(); }},
        {"eq", [](auto& p, int v) { p.AddEq(v); }, [](auto& p) { return p.GetEq(); }},
    };
    for (const auto& c : cases) {
        // The starting values are above zero, so even the first addition would overflow, for
        // example 500 + INT_MAX. The second one starts from the limit itself.
        c.add(Player(), INT_MAX);
        c.add(Player(), INT_MAX);
        EXPECT_EQ(c.get(Player()), INT_MAX) << c.name;
    }
    // At the top level the experience is what grows.
    Player().AddExperience(INT_MAX);
    // The first gain spends 600 on levels and leaves INT_MAX - 600, so it takes this second one to
    // reach the limit.
    Player().AddExperience(INT_MAX);
    EXPECT_EQ(Player().GetExperience(), INT_MAX);
}

TEST_F(PlayerStateTest, SwitchesAndCountersAreSavedTheMomentTheyChange) {
    auto& storage = *Game().GetUtility<IStorage>();
    Game().GetModel<IGameModel>()->MusicSwitch().SetValue(0);
    Model().GuideId().SetValue(4);
    Model().HangNumber().SetValue(97);
    Model().DailyBuyStrenTimes().SetValue(2);
    // Storage is read without a restart, so the value must have been written when it was set. The
    // fallback of -1 differs from each expected value, which means a missing key cannot pass.
    EXPECT_EQ(storage.Load("MusicSwitch", -1), 0);
    EXPECT_EQ(storage.Load("GuideId", -1), 4);
    EXPECT_EQ(storage.Load("HangNumber", -1), 97);
    EXPECT_EQ(storage.Load("DailyBuyStrenTimes", -1), 2);
}

TEST_F(PlayerStateTest, InitDataRunsOnlyOnce) {
    ScopedLogCapture log;
    auto* before = Game().GetSystem<IPlayerBaseSystem>();
    QuistelGame::InitData();
    // A second initialisation that built the game again would put a new system in its place, so
    // the address must be the same.
    EXPECT_EQ(Game().GetSystem<IPlayerBaseSystem>(), before);
}

}  // namespace
}  // namespace quistel
