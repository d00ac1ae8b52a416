#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IStorage.h"
#include "house/CollectionFixture.h"
#include "house/IBagModel.h"
#include "house/NpcUnlockWindow.h"
#include "house/UnlockNpcCommand.h"

namespace quistel {
namespace {

class UnlockNpcCommandTest : public test::CollectionFixture {
  protected:
    // Empties the saved characters, bag, opened stories and red dots, and starts again.
    void ForgetUnlocks() {
        WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
        auto* storage = Game().GetUtility<IStorage>();
        storage->Save("NpcDict", NpcDictType{});
        storage->Save("BagDict", BagDictType{});
        storage->Save("UnlockFbIds", std::vector<int>{});
        storage->Save("RedDict", RedDictType{});
        Restart();
        Listen();
        bookDots_.clear();
    }

    std::vector<int> RedList(int type) {
        const auto* list = Story().GetOneRedListData(type);
        return list == nullptr ? std::vector<int>{} : *list;
    }
};

// What one unlock leaves behind, by how many pieces the bag holds and the table asks for:
// either all of it (pieces taken, character unlocked, its story opened with a new-story dot,
// the lobby told, the card shown) or none of it.
TEST_F(UnlockNpcCommandTest, UnlocksForItsPiecesOrChangesNothing) {
    struct Case {
        const char* name;
        int held;  // -1: the bag has no entry for the piece
        int needed;
        bool unlocks;
        int left;
    };
    const Case cases[] = {
        {"exactly enough", 20, 20, true, 0},
        {"more than enough", 27, 20, true, 7},
        {"one too few", 19, 20, false, 19},
        {"none in the bag", -1, 20, false, 0},
        {"a character that needs no pieces", -1, 0, true, 0},
        {"a table asking for fewer than none", 3, -5, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetUnlocks();
        auto npc = AddNpc(7, 20007, c.needed, 101);
        if (c.held >= 0) Bag().AddGoods(20007, c.held);

        Game().SendCommand(UnlockNpcCommand(*npc));

        EXPECT_EQ(Npcs().GetNpcStatus(7), c.unlocks ? 1 : 0);
        EXPECT_EQ(Bag().GetGoodsCount(20007), c.left);
        EXPECT_EQ(Npcs().UnlockNpcCount().Value(), c.unlocks ? 1 : 0);
        EXPECT_EQ(Story().UnlockFbIds(), c.unlocks ? std::vector<int>{101} : std::vector<int>{});
        EXPECT_EQ(RedList(4), c.unlocks ? std::vector<int>{101} : std::vector<int>{});
        EXPECT_EQ(bookDots_, c.unlocks ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(IsOpen(WindowType::NpcUnlockWindow), c.unlocks);

        // What changed is in the save.
        Restart();
        EXPECT_EQ(Npcs().GetNpcStatus(7), c.unlocks ? 1 : 0);
        EXPECT_EQ(Bag().GetGoodsCount(20007), c.left);
        EXPECT_EQ(Story().UnlockFbIds(), c.unlocks ? std::vector<int>{101} : std::vector<int>{});
    }
}

TEST_F(UnlockNpcCommandTest, TheUnlockCardShowsTheCharactersDetailBust) {
    Bag().AddGoods(20001, 20);

    Game().SendCommand(UnlockNpcCommand(*Npc(1)));
    Run(0.6);

    ASSERT_TRUE(IsOpen(WindowType::NpcUnlockWindow));
    Node* card = Root(WindowType::NpcUnlockWindow);
    EXPECT_EQ(Picture(card, "Panel/NpcBustBg/NpcBust/Image"), "npc/npc_lxy_2");
    EXPECT_EQ(Text(card, "Panel/NpcNameBg/NpcName"), "林晓雨");
    EXPECT_EQ(Text(card, "Panel/DescBg/TextDesc"), "林晓雨的描述。");
}

// A second unlock of the same character (a second tap, a second sender) takes nothing and
// opens nothing; its chapter and its new-story dot are there once.
TEST_F(UnlockNpcCommandTest, ACharacterUnlocksOnlyOnce) {
    Bag().AddGoods(20001, 45);

    Game().SendCommand(UnlockNpcCommand(*Npc(1)));
    Run(0.6);
    WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    Game().SendCommand(UnlockNpcCommand(*Npc(1)));
    Run(0.6);

    EXPECT_EQ(Bag().GetGoodsCount(20001), 25);
    EXPECT_EQ(Story().UnlockFbIds(), std::vector<int>{101});
    EXPECT_EQ(RedList(4), std::vector<int>{101});
    EXPECT_EQ(bookDots_, std::vector<int>{0});
    EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
    EXPECT_EQ(Npcs().UnlockNpcCount().Value(), static_cast<int>(Npcs().NpcDict().size()));
}

// A save that holds the character under a status that is not "unlocked" (a broken file, an
// odd cloud answer): the unlock takes its pieces once and does unlock it, instead of taking
// them on every tap while the stale entry stays.
TEST_F(UnlockNpcCommandTest, AStaleStatusInTheSaveIsUnlockedForItsPiecesOnce) {
    for (int stale : {0, 2, -1}) {
        SCOPED_TRACE(stale);
        ForgetUnlocks();
        NpcDictType saved;
        saved.insert("7", stale);
        Game().GetUtility<IStorage>()->Save("NpcDict", saved);
        Restart();
        auto npc = AddNpc(7, 20007, 20, 101);
        Bag().AddGoods(20007, 45);

        Game().SendCommand(UnlockNpcCommand(*npc));
        WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
        Game().SendCommand(UnlockNpcCommand(*npc));

        EXPECT_EQ(Npcs().GetNpcStatus(7), 1);
        EXPECT_EQ(Bag().GetGoodsCount(20007), 25);
        EXPECT_EQ(Npcs().UnlockNpcCount().Value(), 1);
        Restart();
        EXPECT_EQ(Npcs().GetNpcStatus(7), 1);
    }
}

// Two characters of one chapter: the second opens nothing new, so it adds no second entry
// for the chapter and no second new-story dot.
TEST_F(UnlockNpcCommandTest, AChapterAlreadyOpenIsNotAddedAgain) {
    auto twin = AddNpc(8, 20008, 5, 101);
    Bag().AddGoods(20001, 20);
    Bag().AddGoods(20008, 5);

    Game().SendCommand(UnlockNpcCommand(*Npc(1)));
    Game().SendCommand(UnlockNpcCommand(*twin));

    EXPECT_EQ(Npcs().GetNpcStatus(8), 1);
    EXPECT_EQ(Story().UnlockFbIds(), std::vector<int>{101});
    EXPECT_EQ(RedList(4), std::vector<int>{101});
    EXPECT_EQ(Npcs().UnlockNpcCount().Value(), 2);
}

}  // namespace
}  // namespace quistel
