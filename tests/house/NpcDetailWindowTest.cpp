#include <gtest/gtest.h>

#include <string>

#include "engine/widgets/Slider.h"
#include "house/CollectionFixture.h"
#include "house/NpcDetailWindow.h"
#include "house/NpcUnlockWindow.h"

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
// through the grey, a locked one stays grey; its button closes the card except while the
// character can be unlocked (that is done from the collection's card).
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
    };
    const Case cases[] = {
        {"unlocked, a quarter played", 0, true, 0.75f, 1, "Max", "确定", true},
        {"enough pieces to unlock", 20, false, 1, 1, "Max", "解锁", false},
        {"collecting", 5, false, 1, 0.25f, "5/20", "确定", true},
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
        EXPECT_EQ(Npcs().GetNpcStatus(1), c.unlocked ? 1 : 0) << "the detail never unlocks";
    }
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
