/*
 * Drives one furniture cell through locking, buying, upgrading and the full state, and compares
 * the slot, the purse, the buffs and what the cell draws. A slot is written as record id, steps
 * taken within that record, status and total level; status 0 is locked, 1 on sale and 2 bought.
 * Tests fill the slot and the gold, build the cell with MakeCell and then tap it. A slot changed
 * after that needs ResetData or an event before the cell is read. Where house events matter,
 * Listen is called before the tap so that levels_ catches them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "engine/widgets/Image.h"
#include "house/FurnitureFixture.h"
#include "house/NormalFurniturePrice.h"
#include "house/NormalFurnitureUnlockPass.h"
#include "platform/Log.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

class NormalFurnitureCellTest : public test::FurnitureFixture {
  protected:
    // The fill is drawn as the width of an image: 136 is a full bar and 0 an empty one.
    static float BarWidth(NormalFurnitureCell& cell) {
        return Part(cell, "UnLock/ProgressBg/Image")->size.x;
    }
    static std::string Price(NormalFurnitureCell& cell) {
        return Text(&cell.GetNode(), "UnLock/PriceText");
    }
    static std::string LevelText(NormalFurnitureCell& cell) {
        return Text(&cell.GetNode(), "UnLock/ProgressBg/Text");
    }
    // A missing part gives false like a tap that did not land, so ASSERT_TRUE around it covers
    // both. The 0.2 s afterwards let the tap's effects run.
    static bool Tap(NormalFurnitureCell& cell, const char* path = "UnLock") {
        Node* node = Part(cell, path);
        const bool tapped = node != nullptr && Engine::Get().TapNode(*node);
        Run(0.2);
        return tapped;
    }
    // Counts the log lines that contain the text; a line that holds it twice counts once.
    static int Occurrences(ScopedLogCapture& log, const std::string& text) {
        int count = 0;
        for (const auto& line : log.Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    static bool TipsOpen() {
        BaseWindow* tips = WindowManager::Instance().Find(WindowType::TipsWindow);
        return tips != nullptr && tips->IsVisible();
    }
};

TEST_F(NormalFurnitureCellTest, PricesAreTakenInWholeTenThousandthsAndNeverPayThePlayer) {
    struct Case {
        int base;
        long long discount;
        int price;
    };
    // The discount is in ten-thousandths and the result is rounded up: 1000 x (10000 - 1800) /
    // 10000 is exactly 820, and 999 x 9000 / 10000 is 899.1, so 900. The result stays between 0
    // and INT_MAX, because a negative price would add gold on a tap.
    const Case cases[] = {
        {1000, 1800, 820},  // 0.82 x 1000 in floating point rounds up to 821
        {999, 1000, 900},   // ceiling of 899.1
        {1000, 0, 1000},
        {1, 1, 1},  // a sliver of a coin is still a coin
        {1000, 10000, 0},
        {1000, 15000, 0},            // discounts beyond the whole price
        {-300, 0, 0},                // a broken table's negative price
        {INT_MAX, -10000, INT_MAX},  // a surcharge that would pass what an int holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " less " + std::to_string(c.discount));
        EXPECT_EQ(NormalFurniturePrice::Discounted(c.base, c.discount), c.price);
    }
}

// The step price shown and taken, with the decoration on the record and the special
// furniture's buff 2000.
TEST_F(NormalFurnitureCellTest, TheShownPriceCarriesEveryDiscountAndIsWhatATapTakes) {
    struct Case {
        const char* name;
        const char* prices;
        bool decoration;
        std::optional<int> special;
        int shown;
        bool tag;
    };
    // The slot has taken one step, so the second entry of the price list counts. Discounts are
    // added together, not applied in turn: 1000 and 500 leave 85 % of 1000, which is 850, where
    // one after the other would give 855. 1000 and 9500 pass 10000 and the price is 0. The tag
    // follows the decoration alone.
    const Case cases[] = {
        {"no discount", "0|999|200", false, std::nullopt, 999, false},
        {"the decoration's tenth", "0|999|200", true, std::nullopt, 900, true},
        {"the special furniture's 18 %", "0|1000|200", false, 1800, 820, false},
        {"both", "0|1000|200", true, 500, 850, true},
        {"both beyond the whole price", "0|1000|200", true, 9500, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Buffs live in the model and not in the cell, so those of the case before must go first.
        Buffs().Buffs().clear();
        if (c.decoration) Buffs().CreateOrUpdateBuff(3002, 1000, false);
        if (c.special) Buffs().CreateOrUpdateBuff(2000, *c.special, false);
        AddSuite(101, "旧布艺沙发", "沙发", 1, c.prices, "0|10|20", 5, 102);
        Slot("Sofa") = {101, 1, 2, 1};
        SetGold(5000);
        NormalFurnitureCell& cell = MakeCell("Sofa");

        EXPECT_EQ(cell.NeedGold(), c.shown);
        EXPECT_EQ(Price(cell), std::to_string(c.shown));
        EXPECT_EQ(Shown(Part(cell, "UnLock/Tag")), c.tag);
        if (c.tag) {
            EXPECT_EQ(Text(&cell.GetNode(), "UnLock/Tag/BuffMsg"), "沙发升级价格降低10%");
            EXPECT_EQ(Part(cell, "UnLock/Tag/Mark/Image")->GetComponent<Image>()->picture,
                      "xwj_pillow");
        }
        ASSERT_TRUE(Tap(cell));
        // Compared with the shown price, which ties the label to the amount taken; even at a price
        // of 0 the tap must raise the level.
        EXPECT_EQ(Player().GetMoney(), 5000 - c.shown);
        EXPECT_EQ(Slot("Sofa").Level, 2);
        cell.GetNode().Destroy();
    }
}

TEST_F(NormalFurnitureCellTest, ADiscountThatArrivesLaterChangesThePriceOfTheNextStep) {
    Slot("Sofa") = {101, 1, 2, 1};
    NormalFurnitureCell& cell = MakeCell("Sofa");
    EXPECT_EQ(Price(cell), "100");
    Buffs().CreateOrUpdateBuff(3002, 1000, false);
    Buffs().CreateOrUpdateBuff(2000, 1000, false);
    // Tells the existing cell to read the buffs again. The two discounts of 1000 make 2000, and
    // 100 less a fifth is 80.
    Game().SendEvent(UpdateFurnitureBuffToDiscountEvent{});
    EXPECT_EQ(Price(cell), "80");
    EXPECT_EQ(cell.Discount(), 2000);
    EXPECT_TRUE(Shown(Part(cell, "UnLock/Tag")));
}

TEST_F(NormalFurnitureCellTest,
       BuyingTakesTheFirstPriceCarriesThePieceInAndGivesNoExperienceOrBuff) {
    Player().SetLevel(2);
    Slot("TvDask") = {201, 0, 1, 0};
    Listen();
    NormalFurnitureCell& cell = MakeCell("TvDask");
    EXPECT_TRUE(Shown(Part(cell, "UnLock/BuyName")));
    EXPECT_EQ(Text(&cell.GetNode(), "UnLock/BuyName"), "购买电视柜");
    EXPECT_TRUE(Shown(Part(cell, "UnLock/Bg/BuyNew")));
    EXPECT_TRUE(Shown(Part(cell, "UnLock/Bg/BuyLight")));
    EXPECT_FALSE(Shown(Part(cell, "UnLock/ProgressBg")));
    EXPECT_FALSE(Shown(Part(cell, "UnLock/GoodsName")));
    EXPECT_EQ(Part(cell, "UnLock/GoodsImage")->GetComponent<Image>()->picture, "ptjj_201");
    EXPECT_EQ(Price(cell), "150");
    Run(1);
    EXPECT_LT(Part(cell, "UnLock/Bg/BuyLight")->opacity, 0.5f) << "the light pulses";

    SetGold(100);
    ASSERT_TRUE(Tap(cell));
    // With 100 gold against a price of 150 the tap still lands, but it ends in a banner: slot
    // unchanged and no event sent.
    EXPECT_EQ(Banners(), std::vector<std::string>{"金币不足，无法购买"});
    EXPECT_EQ(Slot("TvDask"), (SingleNormalFurniture{201, 0, 1, 0}));
    EXPECT_TRUE(levels_.empty());

    SetGold(400);
    // Read just before the purchase, to show that buying adds no experience, unlike the later
    // steps.
    const int experience = Player().GetExperience();
    ASSERT_TRUE(Tap(cell));
    EXPECT_EQ(Player().GetMoney(), 250);
    // Buying counts as the first step: steps and level go from 0 to 1 and the status from on sale
    // to bought. The price shown is then that of the second entry, and 400 - 150 leaves 250 gold,
    // just enough for it.
    EXPECT_EQ(Slot("TvDask"), (SingleNormalFurniture{201, 1, 2, 1}));
    ASSERT_EQ(levels_.size(), 1u);
    EXPECT_EQ(levels_[0].Furniture, "TvDask");
    EXPECT_EQ(levels_[0].Id, 201);
    EXPECT_TRUE(levels_[0].IsPlayParticle);
    EXPECT_TRUE(levels_[0].NeedCarryAnim);
    EXPECT_EQ(Player().GetExperience(), experience);
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 0);
    EXPECT_FALSE(Shown(Part(cell, "UnLock/BuyName")));
    EXPECT_TRUE(Shown(Part(cell, "UnLock/GoodsName")));
    EXPECT_EQ(Text(&cell.GetNode(), "UnLock/GoodsName"), "二手电视柜");
    // The pulse has to stop at full opacity, or the light would stay as faint as it was at the
    // moment of the tap.
    EXPECT_FLOAT_EQ(Part(cell, "UnLock/Bg/BuyLight")->opacity, 1);
    EXPECT_EQ(Price(cell), "250");
    EXPECT_EQ(LevelText(cell), "1级");
    EXPECT_FLOAT_EQ(BarWidth(cell), 136.0f / 3);
}

// Each step of a chain, from the first record through the next one to the full slot.
TEST_F(NormalFurnitureCellTest, StepsWalkTheChainPayingExperienceAndBuffsUntilTheSlotIsFull) {
    Player().SetLevel(3);
    Slot("Sofa") = {101, 1, 2, 1};
    SetGold(5000);
    Listen();
    NormalFurnitureCell& cell = MakeCell("Sofa");
    struct Step {
        int paid;
        SingleNormalFurniture after;
        int buff;
        int experience;
        NormalFurnitureLevelEvent house;
        const char* price;
        const char* level;
        float bar;
    };
    // The second row moves on to record 102: steps fall to 0 while the level keeps rising, the bar
    // starts anew and the new piece is carried in. The buff is a running sum, 10 + 20 + 30 + 40 =
    // 100, and so is the experience, 5 + 5 + 7 + 7 = 24. The last row ends the chain, which its
    // event marks with id 0.
    const Step steps[] = {
        {100, {101, 2, 2, 2}, 10, 5, {"Sofa", 101, true, false}, "200", "2级", 136.0f * 2 / 3},
        {200, {102, 0, 2, 3}, 30, 10, {"Sofa", 102, true, true}, "300", "3级", 0},
        {300, {102, 1, 2, 4}, 60, 17, {"Sofa", 102, true, false}, "400", "4级", 68},
        {400, {102, 2, 2, 5}, 100, 24, {"Sofa", 0, true, false}, "0", "满级", 136},
    };
    int gold = 5000;
    const int experience = Player().GetExperience();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.price);
        ASSERT_TRUE(Tap(cell));
        gold -= s.paid;
        EXPECT_EQ(Player().GetMoney(), gold);
        EXPECT_EQ(Slot("Sofa"), s.after);
        EXPECT_EQ(Buffs().GetBuffAddition(1001), s.buff);
        EXPECT_EQ(Player().GetExperience() - experience, s.experience);
        ASSERT_FALSE(levels_.empty());
        EXPECT_EQ(levels_.back().Furniture, s.house.Furniture);
        EXPECT_EQ(levels_.back().Id, s.house.Id);
        EXPECT_EQ(levels_.back().IsPlayParticle, s.house.IsPlayParticle);
        EXPECT_EQ(levels_.back().NeedCarryAnim, s.house.NeedCarryAnim);
        EXPECT_EQ(Price(cell), s.price);
        EXPECT_EQ(LevelText(cell), s.level);
        // The width is the steps taken over the steps of the record: two of three give 136 x 2 /
        // 3, and one of two gives 68.
        EXPECT_FLOAT_EQ(BarWidth(cell), s.bar);
    }
    EXPECT_TRUE(cell.IsFull());
    EXPECT_EQ(levels_.size(), 4u);

    // A tap on a full slot opens a tip and leaves gold and slot as they were.
    ASSERT_TRUE(Tap(cell));
    EXPECT_TRUE(TipsOpen());
    Node* tips = WindowManager::Instance().Find(WindowType::TipsWindow)->GetRoot();
    EXPECT_EQ(Text(tips, "Panel/Title"), "提示");
    EXPECT_EQ(Text(tips, "Panel/Msg/Content/Text"), "该家具已满级");
    EXPECT_EQ(Player().GetMoney(), gold);
    EXPECT_EQ(Slot("Sofa"), (SingleNormalFurniture{102, 2, 2, 5}));
}

TEST_F(NormalFurnitureCellTest, ARecordWithoutStepsAndNoNextIsFullAtOnceAndNeverGrey) {
    SetGold(0);
    NormalFurnitureCell& cell = MakeCell("Dask");
    EXPECT_TRUE(cell.IsFull());
    EXPECT_EQ(LevelText(cell), "满级");
    EXPECT_EQ(Price(cell), "0");
    EXPECT_FLOAT_EQ(BarWidth(cell), 136);
    // Long enough for two of the once-a-second gold checks; with a purse of 0, a full cell must
    // still stay out of the grey.
    Run(2);
    EXPECT_FALSE(Shown(Part(cell, "UnLock/Bg/Bottom/BottomGrey")));
}

TEST_F(NormalFurnitureCellTest, TheLockSaysTheLevelItNeedsAndTheStripTurnsGreyWhileGoldIsShort) {
    Slot("TvDask") = {201, 0, 0, 0};
    NormalFurnitureCell& locked = MakeCell("TvDask");
    EXPECT_TRUE(Shown(Part(locked, "Lock")));
    EXPECT_FALSE(Shown(Part(locked, "UnLock")));
    EXPECT_EQ(Text(&locked.GetNode(), "Lock/Text"), "2级解锁");
    EXPECT_EQ(Text(&locked.GetNode(), "Lock/Name"), "电视柜");
    ASSERT_TRUE(Tap(locked, "Lock"));
    // Tapped twice to show that the banner is repeated and not held back after the first time.
    ASSERT_TRUE(Tap(locked, "Lock"));
    EXPECT_EQ(Banners(), (std::vector<std::string>{"场景等级2解锁", "场景等级2解锁"}));

    Slot("Sofa") = {101, 1, 2, 1};
    // One coin short of the price of 100, so a single coin decides between grey and normal.
    SetGold(99);
    NormalFurnitureCell& cell = MakeCell("Sofa");
    Node* grey = Part(cell, "UnLock/Bg/Bottom/BottomGrey");
    EXPECT_TRUE(Shown(grey)) << "the first check is at once";
    SetGold(100);
    Run(0.5);
    EXPECT_TRUE(Shown(grey)) << "the gold is looked at once a second";
    // Together with the 0.5 s before, this passes one full second and so reaches the next check.
    Run(0.6);
    EXPECT_FALSE(Shown(grey));
    SetGold(20);
    Run(1.1);
    EXPECT_TRUE(Shown(grey));
}

// A bought slot that moved on to a record of a higher level shows the lock until the flat
// gets there; the unlock pass then redraws it.
TEST_F(NormalFurnitureCellTest, ABoughtSlotLockedByItsNextRecordOpensWhenTheLevelIsReached) {
    Player().SetLevel(2);
    // The status is 2, so the lock here comes from the level that record 102 needs, 3, and not
    // from the slot's status.
    Slot("Sofa") = {102, 0, 2, 3};
    NormalFurnitureCell& cell = MakeCell("Sofa");
    EXPECT_TRUE(Shown(Part(cell, "Lock")));
    EXPECT_EQ(Text(&cell.GetNode(), "Lock/Text"), "3级解锁");

    Player().SetLevel(3);
    RunNormalFurnitureUnlockPass(3, {});
    EXPECT_FALSE(Shown(Part(cell, "Lock")));
    EXPECT_TRUE(Shown(Part(cell, "UnLock")));
    EXPECT_EQ(Price(cell), "300");
    EXPECT_EQ(LevelText(cell), "3级");
}

// One real price ("150|" keeps an empty second entry) and a next record: after buying, the
// step left has no price to read and no buff, and taking it moves the slot on.
TEST_F(NormalFurnitureCellTest, AStepPastWhatTheListsHoldCostsNothingAndReadsNoFurther) {
    Player().SetLevel(2);
    // With an empty second entry the step costs 0 and still counts as a step; the next record,
    // 202, lets it move on.
    AddSuite(201, "二手电视柜", "电视柜", 2, "150|", "0|", 6, 202);
    AddSuite(202, "原木电视柜", "电视柜", 2, "370|480|630", "220|290", 6, 0);
    Slot("TvDask") = {201, 0, 1, 0};
    SetGold(1000);
    Listen();
    NormalFurnitureCell& cell = MakeCell("TvDask");
    ASSERT_TRUE(Tap(cell));
    EXPECT_EQ(Player().GetMoney(), 850);
    EXPECT_EQ(Price(cell), "0");

    ASSERT_TRUE(Tap(cell));
    EXPECT_EQ(Player().GetMoney(), 850);
    // The steps start again at 0 while the level goes from 1 to 2.
    EXPECT_EQ(Slot("TvDask"), (SingleNormalFurniture{202, 0, 2, 2}));
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 0);
    EXPECT_EQ(levels_.back().Id, 202);
    EXPECT_TRUE(levels_.back().NeedCarryAnim);
    EXPECT_EQ(Price(cell), "370");

    // The buff list is one step shorter than the prices: the last step adds no buff.
    Slot("TvDask") = {202, 2, 2, 4};
    // The slot was rewritten behind the cell's back; ResetData makes the cell read it again before
    // the tap.
    cell.ResetData("TvDask");
    ASSERT_TRUE(Tap(cell));
    // Two steps into 202 the third price, 630, is due. The buff list ends after two entries, so
    // there is none to add and the sum stays 0.
    EXPECT_EQ(Player().GetMoney(), 850 - 630);
    EXPECT_TRUE(cell.IsFull());
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 0);
}

// A save may hold any count: the slot's level stops at the largest an int holds, both on a
// step inside a record and on the step that moves to the next one.
TEST_F(NormalFurnitureCellTest, ALevelCountAtItsLimitStaysThereOnTheNextStep) {
    Player().SetLevel(3);
    SetGold(5000);
    struct Case {
        SingleNormalFurniture before;
        SingleNormalFurniture after;
    };
    // The first row stays inside record 101, the second moves to 102. Adding 1 to INT_MAX would
    // overflow, which is undefined for a signed int, so the steps and the record must go forward
    // while the level stands still.
    const Case cases[] = {
        {{101, 1, 2, INT_MAX}, {101, 2, 2, INT_MAX}},
        {{101, 2, 2, INT_MAX}, {102, 0, 2, INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.Level);
        Slot("Sofa") = c.before;
        NormalFurnitureCell& cell = MakeCell("Sofa");
        ASSERT_TRUE(Tap(cell));
        EXPECT_EQ(Slot("Sofa"), c.after);
        EXPECT_EQ(LevelText(cell), "2147483647级");
        cell.GetNode().Destroy();
    }
}

TEST_F(NormalFurnitureCellTest, AMissingRecordLeavesTheSlotUnavailableAndSaysSoOnce) {
    Slot("Sofa") = {999, 1, 2, 1};
    ScopedLogCapture log;
    NormalFurnitureCell& cell = MakeCell("Sofa");
    // The cell looks up the missing record a second time here, yet the log may name it just once.
    cell.ResetData("Sofa");
    EXPECT_TRUE(cell.IsUnavailable());
    EXPECT_TRUE(Shown(Part(cell, "Lock")));
    EXPECT_EQ(Text(&cell.GetNode(), "Lock/Text"), "暂未开放");
    EXPECT_EQ(Occurrences(log, "家具Sofa的记录999不在家具表中"), 1);
    ASSERT_TRUE(Tap(cell, "Lock"));
    EXPECT_EQ(Banners(), std::vector<std::string>{"该家具暂未开放"});

    // The next record is missing: the step that would move on to it is not offered, and
    // nothing is taken.
    AddSuite(201, "二手电视柜", "电视柜", 1, "150|250", "0|15", 6, 777);
    // The slot stands on the last step of record 201, so a tap would have to move it on to record
    // 777. The cell locks before that, and neither gold nor slot may change.
    Slot("TvDask") = {201, 1, 2, 1};
    const int gold = Player().GetMoney();
    NormalFurnitureCell& stuck = MakeCell("TvDask");
    EXPECT_TRUE(stuck.IsUnavailable());
    ASSERT_TRUE(Tap(stuck, "Lock"));
    EXPECT_EQ(Player().GetMoney(), gold);
    EXPECT_EQ(Slot("TvDask"), (SingleNormalFurniture{201, 1, 2, 1}));
    EXPECT_EQ(Occurrences(log, "家具TvDask的下一条记录777不在家具表中"), 1);
}

}  // namespace
}  // namespace quistel
