#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/Slider.h"
#include "house/CollectionFixture.h"
#include "house/NpcCell.h"
#include "house/NpcDetailWindow.h"
#include "house/NpcUnlockWindow.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"

namespace quistel {
namespace {

class NpcDetailWindowTest : public test::CollectionFixture {
  protected:
    Node* OpenDetail(int id, float p) {
        Open(WindowType::NpcDetailWindow);
        auto* window =
            WindowManager::Instance().GetWindow<NpcDetailWindow>(WindowType::NpcDetailWindow);
        EXPECT_NE(window, nullptr);
        if (window != nullptr) window->InitData(*Npc(id), p);
        return Root(WindowType::NpcDetailWindow);
    }

    static float Bar(Node* root) {
        Node* node = root != nullptr ? root->Find("Panel/Progress") : nullptr;
        auto* slider = node != nullptr ? node->GetComponent<Slider>() : nullptr;
        return slider != nullptr ? slider->Value() : -1;
    }
};

// The detail by where the player stands with the character: an unlocked one shows its story
// through the grey, a locked one stays grey; its button closes the card, or unlocks the
// character while enough pieces are held.
TEST_F(NpcDetailWindowTest, ShowsTheCharacterByItsLock) {
    struct Case {
        const char* name;
        int held;
        bool unlocked;
        float fill;
        float bar;
        const char* text;
        const char* button;
        bool buttonCloses;
        bool unlockedAfterTap;
    };
    const Case cases[] = {
        {"unlocked, a quarter played", 0, true, 0.75f, 1, "Max", "确定", true, true},
        {"enough pieces to unlock", 20, false, 1, 1, "Max", "解锁", false, true},
        {"collecting", 5, false, 1, 0.25f, "5/20", "确定", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager::Instance().CloseWindow(WindowType::NpcDetailWindow);
        Bag().ReduceGoods(20001, Bag().GetGoodsCount(20001));
        Bag().AddGoods(20001, c.held);
        Npcs().NpcDict().clear();
        if (c.unlocked) Npcs().UnlockNpc(1, 1);

        Node* root = OpenDetail(1, 0.25f);

        EXPECT_EQ(Picture(root, "Panel/NpcBustBg/NpcBust/Image"), "npc/npc_lxy_2");
        EXPECT_EQ(Picture(root, "Panel/NpcBustBg/NpcBust/Fill"), "npc/npc_lxy_2_gray");
        EXPECT_FLOAT_EQ(ImageAt(root, "Panel/NpcBustBg/NpcBust/Fill")->fillAmount, c.fill);
        EXPECT_EQ(Text(root, "Panel/NpcNameBg/NpcName"), "林晓雨");
        EXPECT_EQ(Text(root, "Panel/DescBg/TextDesc"), "林晓雨的描述。");
        EXPECT_FLOAT_EQ(Bar(root), c.bar);
        EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), c.text);
        EXPECT_EQ(Text(root, "Panel/BtnConfirm/Text"), c.button);

        ASSERT_TRUE(Tap(root, "Panel/BtnConfirm"));
        EXPECT_EQ(IsOpen(WindowType::NpcDetailWindow), !c.buttonCloses);
        EXPECT_EQ(Npcs().GetNpcStatus(1), c.unlockedAfterTap ? 1 : 0);
        WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    }
}

// The unlock button unlocks as the collection's card does (the pieces go, the card shows) and
// the detail turns to the unlocked character at once; its button then only closes, taking
// nothing more.
TEST_F(NpcDetailWindowTest, TheUnlockButtonUnlocksAndTheDetailShowsItUnlocked) {
    Bag().AddGoods(20001, 25);
    Node* root = OpenDetail(1, 0.25f);
    ASSERT_EQ(Text(root, "Panel/BtnConfirm/Text"), "解锁");

    ASSERT_TRUE(Tap(root, "Panel/BtnConfirm"));

    EXPECT_EQ(Npcs().GetNpcStatus(1), 1);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    EXPECT_EQ(Story().UnlockFbIds(), std::vector<int>{101});
    EXPECT_TRUE(IsOpen(WindowType::NpcUnlockWindow));
    ASSERT_TRUE(IsOpen(WindowType::NpcDetailWindow));
    EXPECT_EQ(Text(root, "Panel/BtnConfirm/Text"), "确定");
    EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), "Max");
    EXPECT_FLOAT_EQ(ImageAt(root, "Panel/NpcBustBg/NpcBust/Fill")->fillAmount, 0.75f);

    WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    ASSERT_TRUE(Tap(root, "Panel/BtnConfirm"));

    EXPECT_FALSE(IsOpen(WindowType::NpcDetailWindow));
    EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
}

// The bag gave up pieces after the detail was drawn: the tap unlocks nothing, the detail shows
// what the bag holds now and a banner says why.
TEST_F(NpcDetailWindowTest, ARefusedUnlockChangesNothingAndSaysWhy) {
    Bag().AddGoods(20001, 20);
    Node* root = OpenDetail(1, 0.25f);
    Bag().ReduceGoods(20001, 8);

    ASSERT_TRUE(Tap(root, "Panel/BtnConfirm"));

    EXPECT_EQ(Npcs().GetNpcStatus(1), 0);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 12);
    EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
    ASSERT_TRUE(IsOpen(WindowType::NpcDetailWindow));
    EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), "12/20");
    EXPECT_EQ(Text(root, "Panel/BtnConfirm/Text"), "确定");
    const auto banners = CommonUI::Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->Message(), NpcCell::kTooFewPieces);
}

TEST_F(NpcDetailWindowTest, TheBackButtonCloses) {
    Node* root = OpenDetail(2, 0);

    ASSERT_TRUE(Tap(root, "Panel/BackBtn"));

    EXPECT_FALSE(IsOpen(WindowType::NpcDetailWindow));
}

// The unlock card is kept after closing and filled anew for the next character.
TEST_F(NpcDetailWindowTest, TheUnlockCardClosesByEitherButtonAndIsKept) {
    for (const char* button : {"Panel/BtnConfirm", "Panel/BackBtn"}) {
        SCOPED_TRACE(button);
        Open(WindowType::NpcUnlockWindow);
        auto* card =
            WindowManager::Instance().GetWindow<NpcUnlockWindow>(WindowType::NpcUnlockWindow);
        ASSERT_NE(card, nullptr);
        card->SetData("顾辰", "顾辰的描述。", "npc_gc_2");
        Node* root = Root(WindowType::NpcUnlockWindow);
        EXPECT_EQ(Picture(root, "Panel/NpcBustBg/NpcBust/Image"), "npc/npc_gc_2");
        EXPECT_EQ(Text(root, "Panel/NpcNameBg/NpcName"), "顾辰");

        ASSERT_TRUE(Tap(root, button));

        EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
        EXPECT_EQ(Root(WindowType::NpcUnlockWindow), root) << "the card is parked, not made again";
    }
}

}  // namespace
}  // namespace quistel
