/*
 * Feeds script lines to PlayScript and checks how the give command changes the bag and the purse.
 * Run puts a line through a fresh script object, so lines share nothing but the game's state; it
 * returns an empty string on success and the error text otherwise. The handlers are registered on
 * the PlayScript class, not on one script, so TearDown replaces them with empty ones before the
 * game goes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/IPlayerBaseSystem.h"
#include "house/HouseScriptCommands.h"
#include "house/IBagSystem.h"
#include "support/GameFixture.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

class HouseScriptCommandsTest : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        RegisterHouseScriptCommands();
    }
    void TearDown() override {
        for (const char* command : {"give", "reward", "add-exp"}) PlayScript::RegisterCommand(command, {});
        GameFixture::TearDown();
    }

    // What the line said when it failed, or "" when it passed.
    static std::string Run(const std::string& line) {
        PlayScript script({});
        std::ostringstream out, err;
        return script.RunText(line + "\n", "house.script", out, err) == 0 ? std::string()
                                                                          : err.str();
    }
};

TEST_F(HouseScriptCommandsTest, GivePutsGoodsIntoTheBagAndGoldIntoThePurse) {
    auto& bag = *Game().GetSystem<IBagSystem>();
    auto& player = *Game().GetSystem<IPlayerBaseSystem>();
    const int gold = player.GetMoney();
    EXPECT_EQ(Run("give 30001 7"), "");
    EXPECT_EQ(Run("give 30001 3"), "");
    EXPECT_EQ(Run("give 10000 250"), "");
    // 7 and 3 add up to one count of 10, while item 10000 lands in the purse.
    EXPECT_EQ(bag.GetGoodsCount(30001), 10);
    EXPECT_EQ(player.GetMoney(), gold + 250);
    EXPECT_EQ(bag.GetGoodsCount(10000), 0) << "gold never goes into the bag";

    for (const char* line :
         {"give", "give 30001", "give 30001 0", "give 30001 -2", "give x 1", "give 30001 1 2"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(Run(line).find("expected an item and a count above 0"), std::string::npos)
            << Run(line);
    }
    // Still 10, so none of the rejected lines added goods.
    EXPECT_EQ(bag.GetGoodsCount(30001), 10);
}

}  // namespace
}  // namespace quistel
