/*
 * Checks the lobby's set-up: constants taken from a config table by name, addresses filled in,
 * singletons created in a fixed order, and the rule for when a new day has begun. Much of this
 * state is static and outlives a test, so the fixture resets the engine, the ad network and
 * TheGameUtils on both sides of each case. Constants() must run before TheGameUtils::init(), which
 * reads the table. The day cases move the manual clock and the stored exit time instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/RewardedAdController.h"
#include "config/GlobalConst.h"
#include "config/IReadOnlyGlobalConfigModel.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "progress/AllSgltSc.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "support/GameFixture.h"

namespace quistel {
namespace {

class LobbySetUpTest : public test::GameFixture {
protected:
    void SetUp() override {
        Engine::Reset();
        AdNetwork::Reset();
        GameFixture::SetUp();
        TheGameUtils::ResetToDefaults();
    }

    // The makers are cleared as well, because those set by a test capture its local variables by
    // reference and would dangle once it returns.
    void TearDown() override {
        for (auto which : {TheGameUtils::LobbySingleton::Job, TheGameUtils::LobbySingleton::Task,
                           TheGameUtils::LobbySingleton::RedPoint})
            TheGameUtils::SetLobbySingletonMaker(which, {});
        Engine::Reset();
        AdNetwork::Reset();
        TheGameUtils::ResetToDefaults();
        GameFixture::TearDown();
    }

    // Rows are keyed by their position and not by name, so two rows may carry the same STR_key and
    // both reach init().
    void Constants(std::vector<std::pair<std::string, int>> rows) {
        TableDict<GlobalConst> dict;
        int row = 0;
        for (auto& [key, value] : rows) {
            auto record = std::make_shared<GlobalConst>();
            record->STR_key = key;
            record->Value = value;
            dict.insert(row++, record);
        }
        Game().GetModel<IReadOnlyGlobalConfigModel>()->SetGlobalConstDict(std::move(dict));
    }
};

TEST_F(LobbySetUpTest, ConstantsAreAppliedByNameAndOtherRowsAreSkipped) {
    Constants({{"Max_Vitality", 12},
               {"Vitality_Recover_Rate", 240},
               {"ADD_STREN_NUM", 4},
               // No such member, a member that is text, and a later row for the same member.
               {"No_Such_Setting", 99},
               {"TIP_WIN_NAME", 7},
               {"MAX_TXT", 8},
               {"MAX_BUY_STREN_TIME", 2},
               {"MAX_BUY_STREN_TIME", 5}});
    TheGameUtils::init();
    EXPECT_EQ(TheGameUtils::Max_Vitality, 12);
    EXPECT_EQ(TheGameUtils::Vitality_Recover_Rate, 240);
    EXPECT_EQ(TheGameUtils::ADD_STREN_NUM, 4);
    // The row with 2 is applied first and the one with 5 replaces it: the last row for a name
    // wins.
    EXPECT_EQ(TheGameUtils::MAX_BUY_STREN_TIME, 5);
    EXPECT_EQ(TheGameUtils::TIP_WIN_NAME, "提示");
    EXPECT_EQ(TheGameUtils::MAX_TXT, "Max");
    // Members no row names keep their built-in values.
    EXPECT_EQ(TheGameUtils::CHILD_GAME_TIME_LIMIT, 3600);
    EXPECT_EQ(TheGameUtils::MIN_OFFLINE_GAP, 600);
    // Null stands both for a name that does not exist and for a member that is not an int, which
    // is how init() can pass over such rows.
    EXPECT_EQ(TheGameUtils::IntMember("No_Such_Setting"), nullptr);
    EXPECT_EQ(TheGameUtils::IntMember("TIP_WIN_NAME"), nullptr);
}

TEST_F(LobbySetUpTest, SetUpFillsTheAddressesAndMakesTheSingletonsInOrderOnce) {
    Constants({{"Max_Vitality", 10}, {"Vitality_Recover_Rate", 300}});
    std::vector<std::string> made;
    TheGameUtils::SetLobbySingletonMaker(TheGameUtils::LobbySingleton::RedPoint, [&] {
        // Runs inside init(), and shows that the red point maker is called before AllSgltSc
        // exists.
        EXPECT_FALSE(AllSgltSc::HasInstance());
        made.push_back("red");
    });
    TheGameUtils::SetLobbySingletonMaker(TheGameUtils::LobbySingleton::Job, [&] { made.push_back("job"); });
    TheGameUtils::SetLobbySingletonMaker(TheGameUtils::LobbySingleton::Task, [&] { made.push_back("task"); });
    Game().GetSystem<IPlayerBaseSystem>()->SetStrength(4);
    // With the last exit set to now there is no time away to credit, so the 4 points set above are
    // still 4 after init().
    Game().GetSystem<IPlayerBaseSystem>()->SetLastTime(std::to_string(env_.Clock().UnixSeconds()));

    TheGameUtils::init();
    // The makers were registered red, job, task, so this order comes from init() and not from
    // registration.
    EXPECT_EQ(made, (std::vector<std::string>{"job", "task", "red"}));
    EXPECT_EQ(TheGameUtils::SCREEN_SHOT_URL, (env_.DataDir() / "screenshot.png").string());
    EXPECT_EQ(TheGameUtils::USER_AGREEMENT_URL, "https://docs.quistel.cn/user-agreement.html");
    EXPECT_EQ(TheGameUtils::GAME_PRIVACY_URL, "https://docs.quistel.cn/docs/quistel-privacy.html");
    EXPECT_EQ(TheGameUtils::CHILD_PRIVACY_PROTECTION, "https://docs.quistel.cn/docs/quistel_children.html");
    EXPECT_EQ(TheGameUtils::THIRDPARTY_INFO_SHARING, "https://docs.quistel.cn/docs/quistel_third_android.html");
    EXPECT_TRUE(AllSgltSc::HasInstance());
    EXPECT_TRUE(RewardedAdController::HasInstance());
    ASSERT_TRUE(StrengthGOSc::HasInstance());
    EXPECT_TRUE(StrengthGOSc::Instance().haveInited);
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 4);
    EXPECT_EQ(StrengthGOSc::Instance().MaxStrenNum, 10);

    // A second set-up in the same run spends nothing and credits nothing twice.
    StrengthGOSc::Instance().changeStrenNum(-1);
    TheGameUtils::init();
    // 4 - 1 = 3: the second init() neither reloads the starting value nor refills to the maximum
    // of 10.
    EXPECT_EQ(StrengthGOSc::Instance().CurrStrenNum, 3);
}

TEST_F(LobbySetUpTest, ADayChangesAfterADayOrOnAnotherDayOfTheMonth) {
    // Local midnight of 2023-11-15 on the manual clock (eight hours ahead of UTC).
    constexpr std::int64_t kMidnight = 1'699'977'600;
    struct Case {
        const char* name;
        const char* last;
        std::int64_t now;
        bool changed;
    };
    // The first case is only 120 s long but crosses midnight; the second lasts 86,280 s, just
    // under a day, within one date. Thirty days after 15 November is 15 December, where the day of
    // the month alone would look unchanged and the elapsed time has to decide. In the last case
    // the exit at 01:00 lies 3,540 s after the current 00:01, and a negative gap on the same date
    // is no new day.
    const Case cases[] = {
        {"23:59 to 00:01", "1699977540", kMidnight + 60, true},
        {"00:01 to 23:59", "1699977660", kMidnight + 86340, false},
        {"a month later on the same day", "1699977660", kMidnight + 60 + 30 * 86400, true},
        {"no exit yet", "", kMidnight + 60, true},
        {"unreadable", "soon", kMidnight + 60, true},
        {"clock set back within the day", "1699981200", kMidnight + 60, false},
    };
    auto* player = Game().GetSystem<IPlayerBaseSystem>();
    // Asked before PBS is assigned: with no player to read an exit time from, the day counts as
    // changed.
    EXPECT_TRUE(TheGameUtils::GetJumpDay());
    TheGameUtils::PBS = player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player->SetLastTime(c.last);
        env_.Clock().SetUnixSeconds(c.now);
        EXPECT_EQ(TheGameUtils::JumpDay(*player), c.changed);
        // GetJumpDay() works on the player in PBS and must agree with JumpDay() given the same
        // player directly.
        EXPECT_EQ(TheGameUtils::GetJumpDay(), c.changed);
    }
}

}  // namespace
}  // namespace quistel
