/*
 * Sends reward commands to a running game and checks what they leave in the player's gold, bag,
 * decorations, buffs and red dots. Event handlers held by the fixture write to its counters while
 * a command runs, so a test reads them straight after sending. Restarting the game shows whether a
 * change also reached storage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IStorage.h"
#include "house/AddSmallFurnitureAndBuffCommand.h"
#include "house/UpdateFurnitureBuffToDiscountEvent.h"
#include "house/IBagModel.h"
#include "house/InitTwoDEvent.h"
#include "platform/Log.h"
#include "story/OutcomeFixture.h"
#include "story/PassAddRewardCommand.h"
#include "story/UpdateBookRedPointEvent.h"

namespace quistel {
namespace {

class RewardCommandsTest : public test::OutcomeFixture {
protected:
    // Earlier handles are released first, so a repeated call leaves one handler for each event
    // instead of counting an event twice.
    void Listen() {
        for (auto& h : handles_) h.UnRegister();
        handles_.clear();
        handles_.push_back(Game().RegisterEvent<UpdateBookRedPointEvent>(
            [this](const UpdateBookRedPointEvent& e) { bookDots_.push_back(e.Value); }));
        handles_.push_back(Game().RegisterEvent<UpdateFurnitureBuffToDiscountEvent>(
            [this](const UpdateFurnitureBuffToDiscountEvent&) { ++discounts_; }));
        handles_.push_back(Game().RegisterEvent<InitTwoDEvent>([this](const InitTwoDEvent&) { ++rebuilds_; }));
    }
    // The handlers capture this fixture, so they are released before the base class takes the game
    // down.
    void TearDown() override {
        for (auto& h : handles_) h.UnRegister();
        OutcomeFixture::TearDown();
    }

    // A type without a list comes back as null and is read here as empty, so callers can compare
    // plain vectors.
    std::vector<int> RedList(int type) {
        const auto* list = Story().GetOneRedListData(type);
        return list == nullptr ? std::vector<int>{} : *list;
    }

    // Empties the saved bag, decorations, buffs and red dots, and starts again.
    void ForgetRewards() {
        // The empty values must be saved before Restart(), since the game loads them as it starts.
        // Listen() comes last to register the handlers with the restarted game.
        auto* storage = Game().GetUtility<IStorage>();
        storage->Save("BagDict", BagDictType{});
        storage->Save("SmallFurnitureList", std::vector<int>{});
        storage->Save("Buffs", BuffDictType{});
        storage->Save("RedDict", RedDictType{});
        Restart();
        Listen();
    }

    std::vector<Unregister> handles_;
    std::vector<int> bookDots_;
    int discounts_ = 0;
    int rebuilds_ = 0;
};

// What one reward of each kind leaves behind: it lands once, where its kind goes, with its
// red dot; nothing else moves.
TEST_F(RewardCommandsTest, EachKindOfRewardLandsOnceWhereItBelongs) {
    // The gold field is an increase, while the bag fields are totals after the command. A redType
    // of 0 matches none of the three lists, so no red dot is expected.
    struct Case {
        const char* name;
        int type, item, count;
        int gold, bag20001, bag30001, bag10000;
        std::vector<int> decorations;
        int buff3001;
        int redType;
        int bookDots, discounts;
    };
    // For gold the item id wins over the type: type 2 with item 10000 pays 30 gold and leaves the
    // bag alone. An unknown type, an unlisted decoration and a count of zero or less must change
    // nothing.
    const Case cases[] = {
        {"gold", 4, 10000, 720, 720, 0, 0, 0, {}, 0, 0, 0, 0},
        {"character pieces", 2, 20001, 5, 0, 5, 0, 0, {}, 0, 1, 1, 0},
        {"special-furniture pieces", 3, 30001, 2, 0, 0, 2, 0, {}, 0, 2, 1, 0},
        {"a decoration", 1, 40001, 1, 0, 0, 0, 0, {40001}, 500, 3, 1, 1},
        {"gold named with another type", 2, 10000, 30, 30, 0, 0, 0, {}, 0, 0, 0, 0},
        {"an unknown type", 7, 50001, 3, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {"a decoration the table does not know", 1, 49999, 1, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {"no pieces at all", 2, 20001, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0},
        {"a negative count", 3, 30001, -4, 0, 0, 0, 0, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRewards();
        bookDots_.clear();
        discounts_ = 0;
        rebuilds_ = 0;
        // Money is not among the values ForgetRewards() empties, so the payment is measured as a
        // difference from here.
        const int gold = Player().GetMoney();

        Game().SendCommand(PassAddRewardCommand(c.type, c.item, c.count));

        EXPECT_EQ(Player().GetMoney() - gold, c.gold);
        EXPECT_EQ(Bag().GetGoodsCount(20001), c.bag20001);
        EXPECT_EQ(Bag().GetGoodsCount(30001), c.bag30001);
        EXPECT_EQ(Bag().GetGoodsCount(10000), c.bag10000) << "gold never goes into the bag";
        EXPECT_EQ(Decorations().SmallFurnitureList(), c.decorations);
        EXPECT_EQ(Buffs().GetBuffAddition(3001), c.buff3001);
        // The two other lists are checked as well: item 30001 must give {30001} under type 2 and
        // nothing under 1 and 3.
        for (int type : {1, 2, 3})
            EXPECT_EQ(RedList(type), type == c.redType ? std::vector<int>{c.item} : std::vector<int>{}) << type;
        // Compares both the number of events and their value: a count of 1 expects {0}, a count of
        // 0 an empty vector.
        EXPECT_EQ(bookDots_, std::vector<int>(static_cast<std::size_t>(c.bookDots), 0));
        EXPECT_EQ(discounts_, c.discounts);
        EXPECT_EQ(rebuilds_, c.discounts) << "the house is rebuilt exactly when a decoration is won";

        // What was paid is in the save.
        Restart();
        EXPECT_EQ(Bag().GetGoodsCount(20001), c.bag20001);
        EXPECT_EQ(Bag().GetGoodsCount(30001), c.bag30001);
        EXPECT_EQ(Decorations().SmallFurnitureList(), c.decorations);
        EXPECT_EQ(Buffs().GetBuffAddition(3001), c.buff3001);
    }
}

TEST_F(RewardCommandsTest, AnItemsRewardTakesItsTypeFromTheItemTable) {
    struct Case {
        int item;
        int type;
    };
    // Only the item id and the count are passed in. Item 77777 expects type 0, yet its id and
    // count still come through unchanged.
    for (Case c : {Case{10000, 4}, Case{20001, 2}, Case{30001, 3}, Case{40001, 1}, Case{50001, 7}, Case{77777, 0}}) {
        SCOPED_TRACE(c.item);
        const auto command = PassAddRewardCommand::ForItem(c.item, 3);
        EXPECT_EQ(command.mRewardType, c.type);
        EXPECT_EQ(command.mItemId, c.item);
        EXPECT_EQ(command.mCount, 3);
    }
}

TEST_F(RewardCommandsTest, ADecorationWonTwiceIsOwnedOnceAndItsBuffIsSetNotAdded) {
    int counts = 0;
    // The second win leaves the count at 1, so this handler must run once, for the change made by
    // the first.
    auto h = Decorations().SmallFurnitureCount().Register([&](const int&) { ++counts; });
    Game().SendCommand(AddSmallFurnitureAndBuffCommand(40001));
    // Moves the buff from 500 to 509 between the wins, so the second win shows that it sets the
    // value: adding would give 1009, and skipping it would leave 509.
    Buffs().CreateOrUpdateBuff(3001, 9, true);
    Game().SendCommand(AddSmallFurnitureAndBuffCommand(40001));
    EXPECT_EQ(Decorations().SmallFurnitureList(), (std::vector<int>{40001}));
    EXPECT_EQ(Decorations().SmallFurnitureCount().Value(), 1);
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(Buffs().GetBuffAddition(3001), 500);
    h.UnRegister();

    ScopedLogCapture log;
    Game().SendCommand(AddSmallFurnitureAndBuffCommand(49999));
    EXPECT_TRUE(log.Contains("小家具表中没有49999"));
    EXPECT_EQ(Decorations().SmallFurnitureList(), (std::vector<int>{40001})) << "an unknown decoration is not listed";
}

// A reduction larger than the stock is refused whole, so taking 3 from 2 leaves 2. For buffs the
// last argument chooses between adding (50 and 50 make 100) and replacing (30 stays 30).
TEST_F(RewardCommandsTest, BagAndBuffStoresCountAsTold) {
    Bag().AddGoods(20001, 2);
    EXPECT_FALSE(Bag().ReduceGoods(20001, 3));
    EXPECT_EQ(Bag().GetGoodsCount(20001), 2);
    EXPECT_TRUE(Bag().ReduceGoods(20001, 2));
    EXPECT_EQ(Bag().GetGoodsCount(20001), 0);
    EXPECT_FALSE(Bag().ReduceGoods(20009, 1));

    Buffs().CreateOrUpdateBuff(1001, 50, true);
    Buffs().CreateOrUpdateBuff(1001, 50, true);
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 100);
    Buffs().CreateOrUpdateBuff(1001, 30, false);
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 30);
    Restart();
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 30);
    // The count reads 0 with or without an entry, so the dictionary itself is searched, by the id
    // as a string.
    ASSERT_NE(Game().GetModel<IBagModel>()->BagDict().find("20001"), nullptr) << "a used-up item keeps its entry";
    EXPECT_EQ(Bag().GetGoodsCount(20001), 0);
}

}  // namespace
}  // namespace quistel
