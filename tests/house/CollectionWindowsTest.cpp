/*
 * Checks that the window templates and the shipped tables fit the code that uses them. The
 * fixture's few records are replaced by the full tables, and each test then walks a whole table,
 * scrolling to each row and comparing what is on screen with the record. Character details are
 * opened and filled directly, while decoration details are opened by tapping the row. Each popup
 * is closed before the next record, so every pass starts from the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ResourceLoader.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollList.h"
#include "house/CollectionFixture.h"
#include "house/NpcCollectionWindow.h"
#include "house/NpcDetailWindow.h"
#include "house/NpcUnlockWindow.h"
#include "house/SmallFurnitureCollectionWindow.h"
#include "house/SmallFurnitureDetailWindow.h"

namespace quistel {
namespace {

// The five collection windows on the shipped tables and templates.
class CollectionWindowsTest : public test::CollectionFixture {
  protected:
    void SetUp() override {
        CollectionFixture::SetUp();
        // The directory must be set before LoadingCsv, which reads the tables from it. The base
        // SetUp has to run earlier still, because it clears and fills the same tables.
        ResourceLoader::Get().SetGroupDir("textasset",
                                          std::string(QUISTEL_SOURCE_RESOURCES) + "/textasset");
        LoadingGameConf::Instance().LoadingCsv();
    }
    void TearDown() override {
        // Drops the shipped tables before the base TearDown does its own clearing.
        LoadingGameConf::Reset();
        CollectionFixture::TearDown();
    }

    // Every part the window's code reaches is in its template, of the kind the code expects.
    static void ExpectParts(Node* root, const std::vector<std::string>& labels,
                            const std::vector<std::string>& images,
                            const std::vector<std::string>& buttons) {
        // A fatal assert in a helper leaves only the helper; it spares the lines below a null
        // root, but the calling test goes on.
        ASSERT_NE(root, nullptr);
        for (const auto& path : labels)
            EXPECT_NE(Text(root, path).rfind("<no label", 0), 0u) << path;
        for (const auto& path : images) EXPECT_NE(ImageAt(root, path), nullptr) << path;
        for (const auto& path : buttons) {
            Node* node = root->Find(path);
            EXPECT_TRUE(node != nullptr && node->GetComponent<Button>() != nullptr) << path;
        }
    }

    // Built once and shared by all cards, with paths relative to a card and not to the window.
    static const std::vector<std::string>& CardLabels() {
        static const std::vector<std::string> labels = {"NickName", "Progress/ProgressText"};
        return labels;
    }
};

TEST_F(CollectionWindowsTest, TheCharacterWindowsShowEveryShippedCharacter) {
    const auto& npcs = LoadingGameConf::Instance().GetNpcConfigDict();
    ASSERT_FALSE(npcs.empty());
    Open(WindowType::NpcCollectionWindow);
    ASSERT_TRUE(IsOpen(WindowType::NpcCollectionWindow));
    Node* root = Root(WindowType::NpcCollectionWindow);
    ExpectParts(root, {"SafeArea/Top/Title"}, {}, {"SafeArea/Top/BackBtn"});
    ScrollList* list = WindowManager::Instance()
                           .GetWindow<NpcCollectionWindow>(WindowType::NpcCollectionWindow)
                           ->List();
    ASSERT_NE(list, nullptr);
    // One cell for each character, whether or not it is unlocked; nothing here grants pieces or
    // passes levels.
    EXPECT_EQ(list->CellCount(), static_cast<int>(npcs.size()));

    for (const auto& [row, npc] : npcs) {
        SCOPED_TRACE(npc->Name);
        // The row key doubles as the list index, which relies on rows running from 0 in list
        // order. The jump comes first so that the card being looked up is among the cells in view.
        list->JumpToDataIndex(row);
        // Cells are named after the character's id, so the lookup also proves the right record
        // landed in the cell.
        Node* card = root->Find("SafeArea/Scroll View/Viewport/Content/" + std::to_string(npc->Id));
        ExpectParts(card, CardLabels(), {"NpcBustImage/Image", "NpcBustImage/Progress"},
                    {"DetailBtn"});
        for (const char* part : {"Lock/1", "Lock/2", "Lock/2/Light"})
            EXPECT_NE(card->Find(part), nullptr) << part;
        EXPECT_EQ(Text(card, "NickName"), npc->Name);
        EXPECT_EQ(Picture(card, "NpcBustImage/Image"), "npc/" + npc->Icon1);

        WindowManager::Instance().OpenWindow(WindowType::NpcDetailWindow);
        Run(0.6);
        // The window is opened and run first, then given its record and a progress of 0.5, as the
        // checks below concern the parts and the description only.
        WindowManager::Instance()
            .GetWindow<NpcDetailWindow>(WindowType::NpcDetailWindow)
            ->InitData(*npc, 0.5f);
        Node* detail = Root(WindowType::NpcDetailWindow);
        ExpectParts(detail,
                    {"Panel/NpcNameBg/NpcName", "Panel/DescBg/TextDesc",
                     "Panel/Progress/ProgressText", "Panel/BtnConfirm/Text"},
                    {"Panel/NpcBustBg/NpcBust/Image", "Panel/NpcBustBg/NpcBust/Fill"},
                    {"Panel/BtnConfirm", "Panel/BackBtn"});
        EXPECT_EQ(Text(detail, "Panel/DescBg/TextDesc"), npc->Desc);
        WindowManager::Instance().CloseWindow(WindowType::NpcDetailWindow);

        WindowManager::Instance().OpenWindow(WindowType::NpcUnlockWindow);
        Run(0.6);
        WindowManager::Instance()
            .GetWindow<NpcUnlockWindow>(WindowType::NpcUnlockWindow)
            ->SetData(npc->Name, npc->Desc, npc->Icon2);
        Node* card3 = Root(WindowType::NpcUnlockWindow);
        ExpectParts(card3, {"Panel/NpcNameBg/NpcName", "Panel/DescBg/TextDesc"},
                    {"Panel/NpcBustBg/NpcBust/Image"}, {"Panel/BtnConfirm", "Panel/BackBtn"});
        EXPECT_EQ(Text(card3, "Panel/NpcNameBg/NpcName"), npc->Name);
        WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    }
}

// Every shipped decoration, owned and on show, is listed and opens its detail.
TEST_F(CollectionWindowsTest, TheDecorationWindowsShowEveryShippedDecoration) {
    const auto& decorations = LoadingGameConf::Instance().GetSmallFurnitureDict();
    ASSERT_FALSE(decorations.empty());
    int slot = 0;
    for (const auto& [key, decoration] : decorations) {
        // A decoration is listed when its buff is held and its furniture record stands in a slot,
        // so both are set up for each one.
        Buffs().CreateOrUpdateBuff(decoration->BuffId, decoration->BuffValue, false);
        // The rising number gives Slot1, Slot2 and so on; a repeated key would overwrite an
        // earlier decoration's slot.
        Slots().insert_or_assign("Slot" + std::to_string(++slot), {decoration->GuideId, 1, 2, 1});
    }

    Open(WindowType::SmallFurnitureCollectionWindow);
    ASSERT_TRUE(IsOpen(WindowType::SmallFurnitureCollectionWindow));
    Node* root = Root(WindowType::SmallFurnitureCollectionWindow);
    ExpectParts(root, {"Panel/Title"}, {}, {"Panel/BackBtn"});
    EXPECT_FALSE(Shown(root, "Panel/Empty"));
    ScrollList* list =
        WindowManager::Instance()
            .GetWindow<SmallFurnitureCollectionWindow>(WindowType::SmallFurnitureCollectionWindow)
            ->List();
    ASSERT_NE(list, nullptr);
    // Equal counts show that no decoration was left out and none was listed twice in place of
    // another.
    EXPECT_EQ(list->CellCount(), static_cast<int>(decorations.size()));

    int index = 0;
    for (const auto& [key, decoration] : decorations) {
        SCOPED_TRACE(decoration->Name);
        // The position is counted separately because the table's key is not used as a list index;
        // the list is expected to follow table order.
        list->JumpToDataIndex(index++);
        const std::string row =
            "Panel/Scroll View/Viewport/Content/" + std::to_string(decoration->Id);
        // The row node is itself the button, so its own path is in the button list.
        ExpectParts(root, {row + "/NameText", row + "/BuffText"}, {row + "/IconImage"}, {row});
        EXPECT_EQ(Picture(root, row + "/IconImage"), "xiaowujian/" + decoration->Icon);

        // Stops the test if the tap does nothing, since the detail checks below would then read a
        // window that never opened.
        ASSERT_TRUE(Tap(root, row));
        ASSERT_TRUE(IsOpen(WindowType::SmallFurnitureDetailWindow));
        Node* detail = Root(WindowType::SmallFurnitureDetailWindow);
        ExpectParts(detail,
                    {"Panel/NpcNameBg/NpcName", "Panel/BuffBg/BuffText", "Panel/DescBg/DescText"},
                    {"Panel/ContentBg/GoodsImage"}, {"Panel/BackBtn"});
        EXPECT_EQ(Text(detail, "Panel/BuffBg/BuffText"), decoration->BuffDesc);
        // Closed so that the next tap reaches the list, and so that the next open check cannot
        // pass on this window.
        WindowManager::Instance().CloseWindow(WindowType::SmallFurnitureDetailWindow);
    }
}

}  // namespace
}  // namespace quistel
