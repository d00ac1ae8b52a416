/*
 * Checks which decorations the collection lists and how its window behaves. The listing tests set
 * up held buffs, furniture slots and sometimes the decoration table, then read the result of
 * Listing() without opening anything. The window tests open it on the same kind of state and look
 * at rows, red dots, the detail window and the back button. State has to be in place before the
 * window opens, since the tests read the rows as drawn at that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/ScrollList.h"
#include "house/CollectionFixture.h"
#include "house/ISmallFurnitureModel.h"
#include "house/SmallFurnitureCollectionWindow.h"
#include "platform/Log.h"

namespace quistel {
namespace {

constexpr const char* kContent = "Panel/Scroll View/Viewport/Content";

class SmallFurnitureCollectionTest : public test::CollectionFixture {
  protected:
    static std::vector<int> Listed() {
        std::vector<int> ids;
        for (const auto& entry : SmallFurnitureCollectionWindow::Listing())
            ids.push_back(entry.info->Id);
        return ids;
    }

    // The rows the open window shows, by their names.
    static std::vector<std::string> Rows() {
        // A missing window or list gives the text "no list" instead of an empty result, so a check
        // for no rows cannot pass just because nothing opened. Cells that have no view are
        // skipped.
        std::vector<std::string> names;
        auto* window = WindowManager::Instance().GetWindow<SmallFurnitureCollectionWindow>(
            WindowType::SmallFurnitureCollectionWindow);
        ScrollList* list = window != nullptr ? window->List() : nullptr;
        if (list == nullptr) return {"no list"};
        for (int i = 0; i < list->CellCount(); ++i)
            if (Node* view = list->ViewAt(i)) names.push_back(view->Name());
        return names;
    }

    // An empty part gives the row itself, without a trailing slash: RowPath(40002, "") ends in
    // "Content/40002", while "RedPoint" ends in "Content/40002/RedPoint".
    static std::string RowPath(int id, const std::string& part) {
        return std::string(kContent) + "/" + std::to_string(id) + (part.empty() ? "" : "/" + part);
    }

    // Replaces what the slot held before, so one test can call it repeatedly. In the cases below
    // status 0 is a locked slot, while 1, unlocked but not yet bought, and 2 both count as
    // unlocked.
    void SetSlot(const char* slot, int id, int status) {
        Slots().insert_or_assign(slot, {id, 1, status, 1});
    }
};

// A decoration is listed while its buff is held and an unlocked slot shows the very record it
// decorates.
TEST_F(SmallFurnitureCollectionTest, ListsTheDecorationsOnShowInTheFlat) {
    struct Case {
        const char* name;
        std::vector<int> buffs;
        int sofaRecord;
        int sofaStatus;
        std::vector<int> listed;
    };
    // Buff 3002 belongs to decoration 40002 on furniture record 101. Moving the sofa to record 102
    // drops the decoration although the slot and the buff are unchanged, because the exact record
    // is compared.
    const Case cases[] = {
        {"no buffs at all", {}, 101, 2, {}},
        {"the buff held and the sofa showing its record", {3002}, 101, 2, {40002}},
        {"the sofa moved on to its next record", {3002}, 102, 2, {}},
        {"the sofa still locked", {3002}, 101, 0, {}},
        {"the sofa unlocked, not yet bought", {3002}, 101, 1, {40002}},
        {"only buffs no decoration carries", {1001, 2000}, 101, 2, {}},
        {"a buff of a decoration whose furniture is elsewhere", {3001}, 101, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one game, so buffs left from the case before would otherwise still
        // count.
        Buffs().Buffs().clear();
        for (int buff : c.buffs) Buffs().CreateOrUpdateBuff(buff, 800, false);
        SetSlot("Sofa", c.sofaRecord, c.sofaStatus);

        EXPECT_EQ(Listed(), c.listed);
    }
}

TEST_F(SmallFurnitureCollectionTest, ListsInBuffOrderThenTableOrder) {
    SetDecorations(
        {Decoration(40001, 201, 3001), Decoration(40002, 101, 3002), Decoration(40003, 201, 3002)});
    SetSlot("Sofa", 101, 2);
    SetSlot("TvDask", 201, 2);
    // Buff 3002 is created first, so its decorations 40002 and 40003 lead in table order, and
    // 40001 follows with 3001. Sorting by buff number or by table alone would put 40001 first.
    Buffs().CreateOrUpdateBuff(3002, 800, false);
    Buffs().CreateOrUpdateBuff(3001, 1000, false);

    EXPECT_EQ(Listed(), (std::vector<int>{40002, 40003, 40001}));
}

TEST_F(SmallFurnitureCollectionTest, WithNoBuffsTheWindowIsEmptyWhateverIsOwned) {
    // The decoration is owned and its furniture is on show, which leaves the absent buff as the
    // reason for the empty list.
    Game().GetModel<ISmallFurnitureModel>()->AddSmallFurniture(40002);
    SetSlot("Sofa", 101, 2);

    Open(WindowType::SmallFurnitureCollectionWindow);

    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Shown(Root(WindowType::SmallFurnitureCollectionWindow), "Panel/Empty"));
}

// A decoration that names furniture no table holds is left out, and said so once a run.
TEST_F(SmallFurnitureCollectionTest, ADecorationOfMissingFurnitureIsLeftOutAndLoggedOnce) {
    // The capture starts before the first listing, since the message comes once and would
    // otherwise be missed.
    ScopedLogCapture log;
    SetDecorations({Decoration(40002, 101, 3002), Decoration(40009, 999, 3002)});
    SetSlot("Sofa", 101, 2);
    // The slot shows record 999 unlocked and the buff is held, so decoration 40009 meets both
    // listing conditions and drops out for its missing record alone.
    Slots().insert_or_assign("Lost", {999, 1, 2, 1});
    Buffs().CreateOrUpdateBuff(3002, 800, false);

    EXPECT_EQ(Listed(), std::vector<int>{40002});
    // The second listing gives the same result but must add no further log line.
    EXPECT_EQ(Listed(), std::vector<int>{40002});

    int lines = 0;
    // Counts log entries that mention the id, so an entry naming it twice still counts once.
    for (const auto& text : log.Texts()) lines += text.find("40009") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

// The new decorations wear a red dot; a tap takes it off and shows the decoration in detail.
TEST_F(SmallFurnitureCollectionTest, NewRowsWearADotUntilTapped) {
    SetDecorations({Decoration(40001, 201, 3001), Decoration(40002, 101, 3002)});
    SetSlot("Sofa", 101, 2);
    SetSlot("TvDask", 201, 2);
    Buffs().CreateOrUpdateBuff(3001, 1000, false);
    Buffs().CreateOrUpdateBuff(3002, 800, false);
    // The event is added before the window opens, so that the row is drawn with its dot. Just
    // 40002 gets one, which lets 40001 show the plain case.
    Story().AddRedEvent(3, 40002);

    Open(WindowType::SmallFurnitureCollectionWindow);
    Node* root = Root(WindowType::SmallFurnitureCollectionWindow);

    EXPECT_EQ(Rows(), (std::vector<std::string>{"40001", "40002"}));
    EXPECT_FALSE(Shown(root, RowPath(40001, "RedPoint")));
    EXPECT_TRUE(Shown(root, RowPath(40002, "RedPoint")));
    EXPECT_EQ(Picture(root, RowPath(40002, "IconImage")), "xiaowujian/xwj_40002");
    EXPECT_EQ(Text(root, RowPath(40002, "NameText")), "小物件40002");

    // The tap goes to the row itself, not to a button inside it.
    ASSERT_TRUE(Tap(root, RowPath(40002, "")));

    EXPECT_FALSE(Shown(root, RowPath(40002, "RedPoint")));
    ASSERT_TRUE(IsOpen(WindowType::SmallFurnitureDetailWindow));
    Node* detail = Root(WindowType::SmallFurnitureDetailWindow);
    EXPECT_EQ(Picture(detail, "Panel/ContentBg/GoodsImage"), "xiaowujian/xwj_40002");
    EXPECT_EQ(Text(detail, "Panel/NpcNameBg/NpcName"), "小物件40002");
    EXPECT_EQ(Text(detail, "Panel/BuffBg/BuffText"), "升级价格降低8%");
    EXPECT_EQ(Text(detail, "Panel/DescBg/DescText"), "描述40002");

    ASSERT_TRUE(Tap(detail, "Panel/BackBtn"));
    EXPECT_FALSE(IsOpen(WindowType::SmallFurnitureDetailWindow));
}

TEST_F(SmallFurnitureCollectionTest, TheBackButtonClearsTheDecorationDotAndCloses) {
    Open(WindowType::SmallFurnitureCollectionWindow);

    ASSERT_TRUE(Tap(Root(WindowType::SmallFurnitureCollectionWindow), "Panel/BackBtn"));

    // Exactly one 3 means that closing reports this kind of dot once and no other kind; 3 is also
    // the kind used when the red event is added above.
    EXPECT_EQ(bookDots_, std::vector<int>{3});
    EXPECT_FALSE(IsOpen(WindowType::SmallFurnitureCollectionWindow));
}

}  // namespace
}  // namespace quistel
