#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TweenManager.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/Slider.h"
#include "house/CollectionFixture.h"
#include "house/NpcCell.h"
#include "house/NpcCollectionWindow.h"
#include "platform/Log.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"

namespace quistel {
namespace {

constexpr const char* kContent = "SafeArea/Scroll View/Viewport/Content";

class NpcCollectionWindowTest : public test::CollectionFixture {
  protected:
    Node* OpenCollection() {
        Open(WindowType::NpcCollectionWindow);
        EXPECT_TRUE(IsOpen(WindowType::NpcCollectionWindow));
        return Root(WindowType::NpcCollectionWindow);
    }

    // The card of a character, by its id.
    static Node* Card(int id) {
        return Root(WindowType::NpcCollectionWindow)
            ->Find(std::string(kContent) + "/" + std::to_string(id));
    }

    static std::string CardPath(int id, const std::string& part) {
        return std::string(kContent) + "/" + std::to_string(id) + "/" + part;
    }

    static float Bar(Node* root, const std::string& path) {
        Node* node = root != nullptr ? root->Find(path) : nullptr;
        auto* slider = node != nullptr ? node->GetComponent<Slider>() : nullptr;
        return slider != nullptr ? slider->Value() : -1;
    }

    // Which of its looks a card wears: "unlocked", "lock 1" (collecting) or "lock 2" (ready).
    static std::string Look(int id) {
        Node* card = Card(id);
        if (card == nullptr) return "no card";
        const bool lock = Shown(card, "Lock");
        const bool one = Shown(card, "Lock/1");
        const bool two = Shown(card, "Lock/2");
        const bool unlocked = Shown(card, "Unlocked");
        if (!lock && unlocked && !one && !two) return "unlocked";
        if (lock && one && !two && !unlocked) return "lock 1";
        if (lock && !one && two && !unlocked) return "lock 2";
        return "mixed";
    }
};

TEST_F(NpcCollectionWindowTest, ListsEveryCharacterInTableOrderBesideTheInactiveTemplate) {
    AddNpc(3, 20003, 20, 103);

    Node* root = OpenCollection();

    ScrollList* list = WindowManager::Instance()
                           .GetWindow<NpcCollectionWindow>(WindowType::NpcCollectionWindow)
                           ->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->CellCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        if (Node* view = list->ViewAt(i)) names.push_back(view->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3"}));
    Node* cellTemplate = root->Find(std::string(kContent) + "/NpcCell");
    ASSERT_NE(cellTemplate, nullptr);
    EXPECT_FALSE(cellTemplate->ActiveSelf());
    EXPECT_EQ(Text(Card(1), "NickName"), "林晓雨");
    EXPECT_EQ(Text(Card(2), "NickName"), "顾辰");
    EXPECT_EQ(Picture(Card(1), "PieceIcon"), "suipian/sp_npc_1");
}

// The bust and its grey copy both show the collection picture; the grey copy covers what is
// still to play of the character's story.
TEST_F(NpcCollectionWindowTest, TheGreyBustCoversTheStoryStillToPlay) {
    Pass(101, 1);
    Pass(102, 2);

    OpenCollection();

    EXPECT_EQ(Picture(Card(1), "NpcBustImage/Image"), "npc/npc_lxy_1");
    EXPECT_EQ(Picture(Card(1), "NpcBustImage/Progress"), "npc/npc_lxy_1");
    ASSERT_NE(ImageAt(Card(1), "NpcBustImage/Progress"), nullptr);
    EXPECT_NE(ImageAt(Card(1), "NpcBustImage/Progress")->fillMethod, FillMethod::None);
    EXPECT_FLOAT_EQ(ImageAt(Card(1), "NpcBustImage/Progress")->fillAmount, 0.75f);
    ASSERT_NE(ImageAt(Card(1), "NpcBustImage/Progress/Veil"), nullptr);
    EXPECT_FLOAT_EQ(ImageAt(Card(1), "NpcBustImage/Progress/Veil")->fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(ImageAt(Card(2), "NpcBustImage/Progress")->fillAmount, 0);
}

TEST_F(NpcCollectionWindowTest, ACardShowsItsLockByThePiecesHeld) {
    struct Case {
        const char* name;
        int held;
        bool unlocked;
        const char* look;
        float bar;
        const char* text;
    };
    const Case cases[] = {
        {"collecting", 5, false, "lock 1", 0.25f, "5/20"},
        {"none yet", 0, false, "lock 1", 0, "0/20"},
        {"enough", 20, false, "lock 2", 1, "Max"},
        {"unlocked", 0, true, "unlocked", 1, "Max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager::Instance().CloseWindow(WindowType::NpcCollectionWindow);
        Run(1.2);
        Bag().ReduceGoods(20001, Bag().GetGoodsCount(20001));
        Bag().AddGoods(20001, c.held);
        Npcs().NpcDict().clear();
        if (c.unlocked) Npcs().UnlockNpc(1, 1);

        OpenCollection();

        EXPECT_EQ(Look(1), c.look);
        EXPECT_FLOAT_EQ(Bar(Card(1), "Progress"), c.bar);
        EXPECT_EQ(Text(Card(1), "Progress/ProgressText"), c.text);
    }
}

// A card that can be unlocked pulses its light: down to 0.3 over a second, back over the next.
TEST_F(NpcCollectionWindowTest, TheLightOfACardThatCanBeUnlockedPulses) {
    Bag().AddGoods(20001, 20);
    OpenCollection();
    Node* light = Card(1)->Find("Lock/2/Light");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(Engine::Get().Service<TweenManager>().IsTweening(*light));

    float lowest = 1, highest = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Engine::Get().Step(kFrame);
        lowest = std::min(lowest, light->opacity);
        highest = std::max(highest, light->opacity);
    }

    EXPECT_NEAR(lowest, 0.3f, 0.03f);
    EXPECT_NEAR(highest, 1, 0.03f);
    EXPECT_FALSE(Engine::Get().Service<TweenManager>().IsTweening(*Card(2)->Find("Lock/2/Light")));
}

// A tap on a card that can be unlocked unlocks it, shows the card and turns the card at once;
// the next tap only shows the character's detail and takes nothing more.
TEST_F(NpcCollectionWindowTest, ATapUnlocksOnceAndTheNextOpensTheDetail) {
    Bag().AddGoods(20001, 25);
    OpenCollection();

    ASSERT_TRUE(Tap(Root(WindowType::NpcCollectionWindow), CardPath(1, "DetailBtn")));

    EXPECT_EQ(Npcs().GetNpcStatus(1), 1);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    EXPECT_TRUE(IsOpen(WindowType::NpcUnlockWindow));
    EXPECT_EQ(Look(1), "unlocked");
    Node* light = Card(1)->Find("Lock/2/Light");
    EXPECT_FALSE(Engine::Get().Service<TweenManager>().IsTweening(*light));
    EXPECT_FLOAT_EQ(light->opacity, 1);

    WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    ASSERT_TRUE(Tap(Root(WindowType::NpcCollectionWindow), CardPath(1, "DetailBtn")));

    EXPECT_EQ(Bag().GetGoodsCount(20001), 5);
    EXPECT_EQ(Story().UnlockFbIds(), std::vector<int>{101});
    EXPECT_TRUE(IsOpen(WindowType::NpcDetailWindow));
    EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
}

// The bag gave up pieces after the card was drawn: the tap unlocks nothing, the card shows
// what the bag holds now and a banner says why.
TEST_F(NpcCollectionWindowTest, ARefusedUnlockChangesNothingAndSaysWhy) {
    Bag().AddGoods(20001, 20);
    OpenCollection();
    ASSERT_EQ(Look(1), "lock 2");
    Bag().ReduceGoods(20001, 8);

    ASSERT_TRUE(Tap(Root(WindowType::NpcCollectionWindow), CardPath(1, "DetailBtn")));

    EXPECT_EQ(Npcs().GetNpcStatus(1), 0);
    EXPECT_EQ(Bag().GetGoodsCount(20001), 12);
    EXPECT_TRUE(Story().UnlockFbIds().empty());
    EXPECT_FALSE(IsOpen(WindowType::NpcUnlockWindow));
    EXPECT_EQ(Look(1), "lock 1");
    EXPECT_EQ(Text(Card(1), "Progress/ProgressText"), "12/20");
    const auto banners = CommonUI::Banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0]->Message(), NpcCell::kTooFewPieces);
}

// Pieces came after the cards were drawn, so the card opens the detail, whose button unlocks:
// the card beneath turns unlocked with it, and its next tap opens the detail again.
TEST_F(NpcCollectionWindowTest, ACardFollowsAnUnlockMadeFromTheDetail) {
    Node* root = OpenCollection();
    Bag().AddGoods(20001, 20);
    ASSERT_TRUE(Tap(root, CardPath(1, "DetailBtn")));
    ASSERT_TRUE(IsOpen(WindowType::NpcDetailWindow));

    ASSERT_TRUE(Tap(Root(WindowType::NpcDetailWindow), "Panel/BtnConfirm"));

    ASSERT_EQ(Npcs().GetNpcStatus(1), 1);
    EXPECT_EQ(Look(1), "unlocked");
    EXPECT_EQ(Text(Card(1), "Progress/ProgressText"), "Max");
    EXPECT_EQ(Look(2), "lock 1");
    WindowManager::Instance().CloseWindow(WindowType::NpcUnlockWindow);
    WindowManager::Instance().CloseWindow(WindowType::NpcDetailWindow);
    ASSERT_TRUE(Tap(root, CardPath(1, "DetailBtn")));
    EXPECT_TRUE(IsOpen(WindowType::NpcDetailWindow));
    EXPECT_EQ(Bag().GetGoodsCount(20001), 0);
}

TEST_F(NpcCollectionWindowTest, TheBackButtonClearsTheCharacterDotAndCloses) {
    Node* root = OpenCollection();

    ASSERT_TRUE(Tap(root, "SafeArea/Top/BackBtn"));
    Run(1.2);

    EXPECT_EQ(bookDots_, std::vector<int>{1});
    EXPECT_FALSE(IsOpen(WindowType::NpcCollectionWindow));
}

// Broken rows are shown as far as they go: a character whose chapter is in no table shows no
// progress, one that needs no pieces shows a full bar; each fault is logged once.
TEST_F(NpcCollectionWindowTest, BrokenRowsAreShownWithoutWhatTheyLack) {
    ScopedLogCapture log;
    AddNpc(5, 20005, 20, 999);
    AddNpc(6, 20006, 0, 101);

    for (int opening = 0; opening < 2; ++opening) {
        WindowManager::Instance().CloseWindow(WindowType::NpcCollectionWindow);
        Run(1.2);
        OpenCollection();
        ASSERT_NE(Card(5), nullptr);
        EXPECT_FLOAT_EQ(ImageAt(Card(5), "NpcBustImage/Progress")->fillAmount, 1);
        EXPECT_EQ(Look(5), "lock 1");
        EXPECT_EQ(Look(6), "lock 2");
        EXPECT_FLOAT_EQ(Bar(Card(6), "Progress"), 1);
        EXPECT_EQ(Text(Card(6), "Progress/ProgressText"), "Max");
    }
    int lines = 0;
    for (const auto& text : log.Texts()) lines += text.find("章节999") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace quistel
