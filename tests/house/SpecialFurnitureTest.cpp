/*
 * Checks how special furniture is assembled from fragments, raised record by record, and shown in
 * the collection, detail and unlock windows. Compound and Raise send the commands and run some
 * frames, after which the tests compare the piece, the bag, the buff total and the events noted by
 * the fixture. The window tests reach the same commands through taps and then read texts, masks
 * and buttons. Many tests write a piece's state directly through Piece to start in the middle of
 * its progress, which bypasses the commands and so adds no buff.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "config/SpecialSuite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "house/CompoundSpecialFurnitureCommand.h"
#include "house/FurnitureFixture.h"
#include "house/FurnitureWindows.h"
#include "house/SpecialFurnitureCell.h"
#include "house/SpecialFurnitureCollectionWindow.h"
#include "house/SpecialFurnitureDetailWindow.h"
#include "house/SpecialFurnitureUnlockWindow.h"
#include "house/UpSpecialFurnitureCommand.h"
#include "story/UpdateBookRedPointEvent.h"
#include "ui/WindowFactory.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

using Strings = std::vector<std::string>;

// The shipped special furniture table: the work desk takes 10 fragments 30001 to assemble,
// then 10, 15, 20 and 30 for its four raises, each record adding its BuffValue to buff 1001
// (28800, 28800, 43200, 57600, 86400).
class SpecialFurnitureTest : public test::FurnitureFixture {
  protected:
    void SetUp() override {
        FurnitureFixture::SetUp();
        // The windows are registered before a test can open them, and TearDown undoes this with
        // empty entries.
        RegisterFurnitureWindows();
        Listen();
        events_.Add(Game().RegisterEvent<UpdateBookRedPointEvent>(
            [this](const UpdateBookRedPointEvent& e) { bookDots_.push_back(e.Value); }));
    }
    void TearDown() override {
        // The factory's entries are reached statically and are not part of this object, so they
        // are emptied here before the base fixture is taken down.
        for (WindowType type :
             {WindowType::SpecialFurnitureCollectionWindow,
              WindowType::SpecialFurnitureDetailWindow, WindowType::SpecialFurnitureUnlockWindow})
            WindowFactory::Register(type, {});
        FurnitureFixture::TearDown();
    }

    // Returns the live record, so assigning to it changes the game's state at once. The three
    // numbers are the table record, whether the piece is assembled, and its level: {1101, 0, 1}
    // becomes {1101, 1, 1} when assembled and {1102, 1, 2} after a raise. The key must exist, as
    // the result is dereferenced unchecked.
    SingleSpecialFurniture& Piece(const std::string& key) {
        return *Special().GetSingleSpecialFurnitureData(key);
    }

    void Compound(const std::string& key) {
        // The callback notes a redraw. The tests expect none on a refusal, so redrawn_ also tells
        // whether the command went through.
        Game().SendCommand(CompoundSpecialFurnitureCommand(
            key, [this](const std::string& k) { redrawn_.push_back(k); }));
        Run(0.6);
    }
    void Raise(const std::string& key) {
        Game().SendCommand(UpSpecialFurnitureCommand(
            key, [this](const std::string& k) { redrawn_.push_back(k); }));
        Run(0.6);
    }

    // A window counts as visible when it exists, says so itself and has a root that is active
    // along with its parents. The order matters, since each test guards the next against a null
    // pointer.
    static bool Visible(WindowType type) {
        BaseWindow* window = WindowManager::Instance().Find(type);
        return window != nullptr && window->IsVisible() && window->GetRoot() != nullptr &&
               window->GetRoot()->ActiveInHierarchy();
    }
    // Dereferences the found window directly, so it is meant for windows that have been opened
    // before.
    static Node* Root(WindowType type) { return WindowManager::Instance().Find(type)->GetRoot(); }

    SpecialFurnitureCollectionWindow& OpenCollection() {
        WindowManager::Instance().OpenWindow(WindowType::SpecialFurnitureCollectionWindow);
        Run(1.2);
        EXPECT_TRUE(Visible(WindowType::SpecialFurnitureCollectionWindow));
        return *WindowManager::Instance().GetWindow<SpecialFurnitureCollectionWindow>(
            WindowType::SpecialFurnitureCollectionWindow);
    }
    // Gives null when no card bears the key; callers that dereference the result at once rely on
    // the piece being in the collection.
    static SpecialFurnitureCell* Card(SpecialFurnitureCollectionWindow& window,
                                      const std::string& key) {
        for (auto* cell : window.Cells())
            if (cell->Name() == key) return cell;
        return nullptr;
    }
    static bool Tap(Node* node) {
        // A missing node counts as a failed tap instead of a crash. The frames run in either case,
        // so that windows and redraws settle before the next check.
        const bool tapped = node != nullptr && Engine::Get().TapNode(*node);
        Run(0.6);
        return tapped;
    }
    static SpecialFurnitureDetailWindow& Detail() {
        return *WindowManager::Instance().GetWindow<SpecialFurnitureDetailWindow>(
            WindowType::SpecialFurnitureDetailWindow);
    }

    Strings redrawn_;
    std::vector<int> bookDots_;
};

TEST_F(SpecialFurnitureTest, AssemblingTakesExactlyTheFragmentsRaisesTheBuffAndAnnouncesThePiece) {
    // One fragment short of the 10 needed. The refusal must leave the bag, the piece, the redraws
    // and the events untouched.
    Bag().AddGoods(30001, 9);
    Compound("WorkDesk");
    EXPECT_EQ(Banners(), Strings{"材料不足"});
    EXPECT_EQ(Bag().GetGoodsCount(30001), 9);
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1101, 0, 1}));
    EXPECT_TRUE(redrawn_.empty());
    EXPECT_TRUE(specialUnlocked_.empty());
    EXPECT_TRUE(levels_.empty());
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureUnlockWindow));

    Bag().AddGoods(30001, 1);
    Compound("WorkDesk");
    EXPECT_EQ(Bag().GetGoodsCount(30001), 0);
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1101, 1, 1}));
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 28800);
    EXPECT_EQ(redrawn_, Strings{"WorkDesk"});
    EXPECT_EQ(specialUnlocked_, Strings{"WorkDesk"});
    // Stops the test here if the event is missing, because the lines below index into the list.
    ASSERT_EQ(levels_.size(), 1u);
    EXPECT_EQ(levels_[0].Furniture, "WorkDesk");
    EXPECT_EQ(levels_[0].Id, 1101);
    EXPECT_TRUE(levels_[0].IsPlayParticle);
    EXPECT_TRUE(levels_[0].NeedCarryAnim);
    EXPECT_EQ(discounts_, 1);
    ASSERT_TRUE(Visible(WindowType::SpecialFurnitureUnlockWindow));
    Node* card = Root(WindowType::SpecialFurnitureUnlockWindow);
    EXPECT_EQ(Text(card, "Panel/NpcNameBg/NpcName"), "折叠工作台");
    EXPECT_EQ(Text(card, "Panel/DescBg/TextDesc"), "一张属于自己的工作台，在家也能专心搞事业。");
    EXPECT_EQ(card->Find("Panel/NpcBustBg/NpcBust/Image")->GetComponent<Image>()->picture,
              "jzjj_workdesk_1");
    ASSERT_TRUE(Tap(card->Find("Panel/BtnConfirm")));
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureUnlockWindow));

    // An assembled piece is not assembled again on more fragments.
    Bag().AddGoods(30001, 10);
    // The bag again holds the full price, so the assembled state is what keeps the command from
    // taking it and from adding the buff twice.
    Compound("WorkDesk");
    EXPECT_EQ(Bag().GetGoodsCount(30001), 10);
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 28800);
    EXPECT_EQ(specialUnlocked_.size(), 1u);

    // After the restart the buff must still be 28800: loading must neither lose the value nor add
    // the record's share again.
    Restart();
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1101, 1, 1}));
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 28800);
}

TEST_F(SpecialFurnitureTest, EachRaiseAddsTheNextRecordsBuffUntilThereIsNoneToGoTo) {
    // The piece is set as assembled by hand, so the first record's 28800 is not in the buff, and
    // the total checked below starts with the second record.
    Piece("WorkDesk") = {1101, 1, 1};
    Bag().AddGoods(30001, 9);
    Raise("WorkDesk");
    EXPECT_EQ(Banners(), Strings{"材料不足"});
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1101, 1, 1}));

    // With the 9 left over this makes 25, exactly the 10 and 15 that the two raises take, so the
    // bag ends at 0.
    Bag().AddGoods(30001, 16);
    Raise("WorkDesk");
    Raise("WorkDesk");
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1103, 1, 3}));
    EXPECT_EQ(Bag().GetGoodsCount(30001), 0);
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 28800 + 43200)
        << "the second and third records' values";
    EXPECT_EQ(redrawn_, (Strings{"WorkDesk", "WorkDesk"}));
    // Raises announce the piece through the same event as assembling, hence two entries.
    EXPECT_EQ(specialUnlocked_, (Strings{"WorkDesk", "WorkDesk"}));
    ASSERT_EQ(levels_.size(), 2u);
    EXPECT_EQ(levels_[1].Id, 1103);
    EXPECT_TRUE(levels_[1].NeedCarryAnim);
    EXPECT_EQ(discounts_, 2);

    // Record 1105 is the last one. The 50 fragments rule out a refusal for want of material, and
    // none may be spent.
    Piece("WorkDesk") = {1105, 1, 5};
    Bag().AddGoods(30001, 50);
    Raise("WorkDesk");
    EXPECT_EQ(Banners().back(), "已经处于max");
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1105, 1, 5}));
    EXPECT_EQ(Bag().GetGoodsCount(30001), 50);

    // A piece still in fragments is raised only by assembling it.
    Raise("Pc");
    EXPECT_EQ(Piece("Pc"), (SingleSpecialFurniture{1401, 0, 1}));
}

TEST_F(SpecialFurnitureTest, AssemblingAndRaisingTwiceGiveTheSumOfThreeRecords) {
    // 10 to assemble, then 10 and 15 for the raises make 35. The buff ends at 28800 + 28800 +
    // 43200 = 100800.
    Bag().AddGoods(30001, 35);
    Compound("WorkDesk");
    Raise("WorkDesk");
    Raise("WorkDesk");
    EXPECT_EQ(Buffs().GetBuffAddition(1001), 28800 + 28800 + 43200);
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1103, 1, 3}));
}

TEST_F(SpecialFurnitureTest, ALevelAtItsLimitStaysThereOnARaise) {
    // Adding 1 to INT_MAX is undefined in C++, so the level has to be capped. The record still
    // moves on from 1101 to 1102, which shows that the two advance separately.
    Piece("WorkDesk") = {1101, 1, INT_MAX};
    Bag().AddGoods(30001, 10);
    Raise("WorkDesk");
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1102, 1, INT_MAX}));
}

TEST_F(SpecialFurnitureTest, TheCollectionShowsEveryPieceInOrderAndAssemblesAReadyOneAtATap) {
    // The stock is set before the window opens so that the cards show one piece ready, one partly
    // collected, one at the top and two with nothing.
    Bag().AddGoods(30002, 10);
    Bag().AddGoods(30003, 4);
    Piece("Pc") = {1405, 1, 5};
    Bag().AddGoods(30004, 3);
    auto& window = OpenCollection();
    Strings names, titles, levels, texts;
    std::vector<int> masks;
    for (auto* cell : window.Cells()) {
        names.push_back(cell->Name());
        titles.push_back(Text(&cell->GetNode(), "TitleText"));
        levels.push_back(Text(&cell->GetNode(), "GradeBg/GradeText"));
        texts.push_back(Text(&cell->GetNode(), "Progress/ProgressText"));
        masks.push_back(cell->MaskState());
    }
    EXPECT_EQ(names, (Strings{"WorkDesk", "AirCondition", "Microwave", "Pc", "Refrigerator"}));
    EXPECT_EQ(titles,
              (Strings{"折叠工作台", "窗式空调", "迷你微波炉", "专业工作站", "单门小冰箱"}));
    EXPECT_EQ(levels, (Strings{"1级", "1级", "1级", "5级", "1级"}));
    EXPECT_EQ(texts, (Strings{"0/10", "10/10", "4/10", "Max", "0/10"}))
        << "the top piece needs no more";
    // Mask 1 marks a piece with too few fragments, 2 one that is ready to assemble, and 0 one that
    // is already assembled.
    EXPECT_EQ(masks, (std::vector<int>{1, 2, 1, 0, 1}));
    EXPECT_FLOAT_EQ(Card(window, "Microwave")->BarShare(), 0.4f);
    EXPECT_FLOAT_EQ(Card(window, "Pc")->BarShare(), 1);
    EXPECT_EQ(Card(window, "WorkDesk")
                  ->GetNode()
                  .Find("IconBg/IconImage")
                  ->GetComponent<Image>()
                  ->picture,
              "jzjj_workdesk_1");
    EXPECT_EQ(Card(window, "WorkDesk")->GetNode().Find("FragIcon")->GetComponent<Image>()->picture,
              "sp_workdesk");
    Node* light = Card(window, "AirCondition")->GetNode().Find("Mask/2/Light");
    float faintest = 1;
    // Samples two seconds frame by frame and keeps the lowest opacity, because a single look could
    // fall on a bright moment of the pulse.
    for (int frame = 0; frame < 120; ++frame) {
        Run(1.0 / 60);
        faintest = std::min(faintest, light->opacity);
    }
    EXPECT_LT(faintest, 0.35f) << "the ready piece's light pulses";

    // The same button assembles a ready piece and opens the detail for others, so the detail
    // window must stay closed this time.
    ASSERT_TRUE(Tap(Card(window, "AirCondition")->GetNode().Find("ClickBtn")));
    EXPECT_EQ(Piece("AirCondition"), (SingleSpecialFurniture{1201, 1, 1}));
    EXPECT_EQ(Buffs().GetBuffAddition(2000), 200);
    EXPECT_TRUE(Visible(WindowType::SpecialFurnitureUnlockWindow));
    EXPECT_EQ(Card(window, "AirCondition")->MaskState(), 0);
    // The pulse has to end at full opacity; stopping it midway would leave the light dim.
    EXPECT_FLOAT_EQ(light->opacity, 1);
    // The 10 fragments are spent, and the text now counts towards the first raise, which again
    // asks for 10.
    EXPECT_EQ(Text(&Card(window, "AirCondition")->GetNode(), "Progress/ProgressText"), "0/10");
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureDetailWindow));

    ASSERT_TRUE(Tap(Root(WindowType::SpecialFurnitureUnlockWindow)->Find("Panel/BtnConfirm")));
    ASSERT_TRUE(Tap(Card(window, "Microwave")->GetNode().Find("ClickBtn")));
    ASSERT_TRUE(Visible(WindowType::SpecialFurnitureDetailWindow));
    EXPECT_EQ(Detail().Key(), "Microwave");
    EXPECT_EQ(Piece("Microwave"), (SingleSpecialFurniture{1301, 0, 1}))
        << "too few fragments only show the detail";

    WindowManager::Instance().CloseWindow(WindowType::SpecialFurnitureDetailWindow);
    ASSERT_TRUE(
        Tap(Root(WindowType::SpecialFurnitureCollectionWindow)->Find("SafeArea/Top/BackBtn")));
    EXPECT_EQ(bookDots_, std::vector<int>{2});
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureCollectionWindow));

    // Shown again, it holds one card per piece, the assembled one as it is now.
    auto& again = OpenCollection();
    ASSERT_EQ(again.Cells().size(), 5u);
    EXPECT_EQ(Card(again, "AirCondition")->MaskState(), 0);
    // Counts active nodes under the content instead of trusting Cells(), so cards left over from
    // the first opening would show up here as more than five. Hidden children are allowed to stay.
    int shownCards = 0;
    for (Node* child : Root(WindowType::SpecialFurnitureCollectionWindow)
                           ->Find(SpecialFurnitureCollectionWindow::kContentPath)
                           ->Children())
        shownCards += child->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shownCards, 5);
}

// Each state of a piece gives its own button, and the bar never divides by a count of 0.
TEST_F(SpecialFurnitureTest, TheDetailOffersWhatThePiecesStateAllowsAndShowsMaxAtTheTop) {
    // fragments is the stock in the bag and upLevelVount the price written into the piece's
    // record; text, bar, button and label are what the window must make of the two.
    struct Case {
        const char* name;
        SingleSpecialFurniture piece;
        int fragments;
        int upLevelVount;
        const char* shownButton;
        const char* text;
        float bar;
        const char* upLabel;
        bool upAnswers;
    };
    // The bar is stock over price, held at 1: 3/10 gives 0.3, 6/15 gives 0.4, and 12/10 stays at 1
    // though the text keeps the real numbers. A price of 0 shows Max with a full bar, yet the
    // button is shut off just for the last record.
    const Case cases[] = {
        {"too few to assemble", {1101, 0, 1}, 3, 10, "Panel/Confirm", "3/10", 0.3f, "升级", true},
        {"enough to assemble", {1101, 0, 1}, 12, 10, "Panel/CompoundBtn", "12/10", 1, "升级", true},
        {"assembled", {1102, 1, 2}, 6, 15, "Panel/UpBtn", "6/15", 0.4f, "升级", true},
        {"a raise asking for nothing", {1102, 1, 2}, 6, 0, "Panel/UpBtn", "Max", 1, "升级", true},
        {"the top", {1105, 1, 5}, 6, 0, "Panel/UpBtn", "Max", 1, "Max", false},
    };
    auto& tables = LoadingGameConf::Instance().SpecialSuiteDictById;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives 1102 its usual price back first, then applies this case's price. In the other
        // order the cases on 1102 would lose their own value.
        tables.find(1102)->get()->UpLevelVount = 15;
        tables.find(c.piece.Id)->get()->UpLevelVount = c.upLevelVount;
        Piece("WorkDesk") = c.piece;
        // Empties the stock left by the case before, so that the bag holds exactly the number
        // named in the case.
        Bag().ReduceGoods(30001, Bag().GetGoodsCount(30001));
        Bag().AddGoods(30001, c.fragments);
        WindowManager::Instance().OpenWindow(WindowType::SpecialFurnitureDetailWindow);
        // The window has to be open first, because Detail() looks it up and dereferences it;
        // InitData then fills it for the piece.
        Detail().InitData("WorkDesk");
        Run(0.6);
        Node* root = Root(WindowType::SpecialFurnitureDetailWindow);
        // Exactly one of the three buttons may show. The comparison goes through std::string so
        // that it compares the text and not the addresses of the literals.
        for (const char* button : {"Panel/Confirm", "Panel/CompoundBtn", "Panel/UpBtn"})
            EXPECT_EQ(Shown(root->Find(button)), std::string(button) == c.shownButton) << button;
        EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), c.text);
        EXPECT_FLOAT_EQ(Detail().BarShare(), c.bar);
        // The fill is 420 wide when full, so a share of 0.4 gives 168.
        EXPECT_FLOAT_EQ(root->Find("Panel/Progress/Fill")->size.x, c.bar * 420);
        EXPECT_EQ(root->Find("Panel/UpBtn")->GetChild(0)->GetComponent<Label>()->Text(), c.upLabel);
        EXPECT_EQ(root->Find("Panel/UpBtn")->GetComponent<Button>()->interactable, c.upAnswers);
        EXPECT_EQ(Text(root, "Panel/DescBg/DescText"), tables.find(c.piece.Id)->get()->Desc);
        EXPECT_EQ(Text(root, "Panel/BuffBg/BuffText"), tables.find(c.piece.Id)->get()->BuffDesc);
        WindowManager::Instance().CloseWindow(WindowType::SpecialFurnitureDetailWindow);
        Run(0.1);
    }
    // The prices were edited in the shared tables, so the values are put back for whatever reads
    // them next.
    tables.find(1102)->get()->UpLevelVount = 15;
    tables.find(1105)->get()->UpLevelVount = 0;
}

TEST_F(SpecialFurnitureTest, RaisingFromTheDetailRedrawsItAndItsCardAndBackCloses) {
    Piece("WorkDesk") = {1101, 1, 1};
    // The raise takes 10 of the 12, and the next record asks for 15, which is why both windows
    // read 2/15 afterwards.
    Bag().AddGoods(30001, 12);
    auto& window = OpenCollection();
    ASSERT_TRUE(Tap(Card(window, "WorkDesk")->GetNode().Find("ClickBtn")));
    ASSERT_TRUE(Visible(WindowType::SpecialFurnitureDetailWindow));
    Node* root = Root(WindowType::SpecialFurnitureDetailWindow);
    EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), "12/10");
    ASSERT_TRUE(Tap(root->Find("Panel/UpBtn")));
    EXPECT_EQ(Piece("WorkDesk"), (SingleSpecialFurniture{1102, 1, 2}));
    EXPECT_EQ(Text(root, "Panel/NpcNameBg/GradeText"), "2级");
    EXPECT_EQ(Text(root, "Panel/NpcNameBg/NpcName"), "实木工作台");
    EXPECT_EQ(Text(root, "Panel/Progress/ProgressText"), "2/15");
    // The card lies in the other window, which was not reopened, so its new text proves that the
    // raise redraws it as well.
    EXPECT_EQ(Text(&Card(window, "WorkDesk")->GetNode(), "GradeBg/GradeText"), "2级");
    EXPECT_EQ(Text(&Card(window, "WorkDesk")->GetNode(), "Progress/ProgressText"), "2/15");
    ASSERT_TRUE(Tap(root->Find("Panel/BackBtn")));
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureDetailWindow));
}

TEST_F(SpecialFurnitureTest, APieceWithoutItsRecordIsShownAsUnavailableWithoutACrash) {
    // Record 1399 stands for one that the tables lack; the key stays valid, so the card is still
    // found by name.
    Piece("Microwave") = {1399, 0, 1};
    auto& window = OpenCollection();
    SpecialFurnitureCell* cell = Card(window, "Microwave");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(Text(&cell->GetNode(), "Progress/ProgressText"), "暂未开放");
    // The button still takes the tap, but no detail window may follow, as there is no record to
    // show in it.
    ASSERT_TRUE(Tap(cell->GetNode().Find("ClickBtn")));
    EXPECT_FALSE(Visible(WindowType::SpecialFurnitureDetailWindow));
    // Both commands must also cope with the missing record and leave the piece exactly as it was.
    Compound("Microwave");
    Raise("Microwave");
    EXPECT_EQ(Piece("Microwave"), (SingleSpecialFurniture{1399, 0, 1}));
}

}  // namespace
}  // namespace quistel
