/*
 * Drives the chapter selection page the way a player would: a test seeds progress, opens the
 * window, taps nodes through the engine, and then reads the page's entries, cards and scroller.
 * The player's level and the unlocked side stories decide the locks, and red events decide the
 * dots. Those values are therefore written before the open, tab tap or event that fills the cards
 * from them. Tests that loop over cases call Engine::Reset and open the page again each time,
 * while the save behind it carries on from case to case unless a test changes it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Toggle.h"
#include "story/BackChapterPageEvent.h"
#include "story/ChapterPage.h"
#include "story/ChapterPageCellView.h"
#include "story/ChapterPageItemMarking.h"
#include "story/ChapterWindow.h"
#include "story/LevelScrollerController.h"
#include "story/LevelWindow.h"
#include "story/SelectFixture.h"
#include "story/UpdateBookRedPointEvent.h"
#include "support/ScreenRect.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"

namespace quistel {
namespace {

class SelectChapterListTest : public test::SelectFixture {
protected:
    // The page belongs to the window, so after an Engine::Reset callers open it again instead of
    // keeping the old reference. Open has already run past the cut-screen cover, so taps can
    // follow at once.
    ChapterPage& OpenPage() {
        Open(WindowType::ChapterWindow);
        auto* window = WindowManager::Instance().GetWindow<ChapterWindow>(WindowType::ChapterWindow);
        EXPECT_TRUE(IsOpen(WindowType::ChapterWindow));
        return *window->Page();
    }

    // What each entry of the list shows: a chapter id, or 0 for the closing marker.
    static std::vector<int> Entries(const ChapterPage& page) {
        std::vector<int> ids;
        // The marker is recognised by its cell type before ChapterConfig is touched, so an entry
        // without a chapter can be listed too.
        for (const auto& entry : page._data)
            ids.push_back(entry.CellType == ChapterData::CellTypes::None ? 0 : entry.ChapterConfig->Id);
        return ids;
    }

    // The index is the position in Entries, from 0: on the main tab 0 is chapter 2, on the side
    // tab it is chapter 101. Null means that the scroller has no view there or that the view
    // carries no card component.
    static ChapterPageCellView* Card(const ChapterPage& page, int index) {
        Node* view = page.myScroller->ViewAt(index);
        return view != nullptr ? view->GetComponent<ChapterPageCellView>() : nullptr;
    }

    // Gives back whether the tap was taken, then runs 0.1 s (6 frames) in either case. Tests
    // assert the result when the tab is meant to change, because the checks after it would
    // otherwise read the old list.
    static bool TapTab(const ChapterPage& page, bool side) {
        Toggle* tab = side ? page.specialToggle : page.normalToggle;
        const bool tapped = Engine::Get().TapNode(tab->GetNode());
        Run(0.1);
        return tapped;
    }
};

// Chapter 1 is in the tables but must appear on neither tab. Both tabs list two chapters, so the
// marker is at index 2 on each.
TEST_F(SelectChapterListTest, EachTabListsItsChaptersWithoutTheHiddenOneAndEndsWithTheMarker) {
    ChapterPage& page = OpenPage();
    EXPECT_EQ(Entries(page), (std::vector<int>{2, 3, 0}));
    ASSERT_NE(page.myScroller->ViewAt(2), nullptr);
    EXPECT_NE(page.myScroller->ViewAt(2)->GetComponent<ChapterPageItemMarking>(), nullptr);
    EXPECT_FLOAT_EQ(page.myScroller->CellSize(0), 181);

    ASSERT_TRUE(TapTab(page, true));
    EXPECT_EQ(page._toggleIndex, 2);
    EXPECT_EQ(Entries(page), (std::vector<int>{101, 102, 0}));
    ASSERT_NE(Card(page, 0), nullptr);
    EXPECT_EQ(Card(page, 0)->Info->Id, 101);
    EXPECT_NE(page.myScroller->ViewAt(2)->GetComponent<ChapterPageItemMarking>(), nullptr);
    // The arrows follow the tab: arrow1Image goes with the main chapters and arrow2Image with the
    // side stories.
    EXPECT_FALSE(page.arrow1Image->ActiveSelf());
    EXPECT_TRUE(page.arrow2Image->ActiveSelf());

    ASSERT_TRUE(TapTab(page, false));
    EXPECT_EQ(Entries(page), (std::vector<int>{2, 3, 0}));
    EXPECT_TRUE(page.arrow1Image->ActiveSelf());
}

// The title is the highest one whose points are reached, and the bar's maximum is what the next
// title needs. Ratings 6 and 3 give 3 + 2 = 5 points: past 3 and short of 8, so the second title
// with "5/8". Ratings 6, 6 and 4 give 3 + 3 + 2 = 8, which is already enough for the last title.
TEST_F(SelectChapterListTest, AMainCardShowsItsTagsAndTheRelationshipItsPointsReach) {
    struct Case {
        const char* name;
        std::vector<int> ratings;
        const char* title;
        // The points the next title needs, or 30 for the ten levels of chapter 2 once there is no
        // next title.
        float max;
        const char* label;
    };
    // Display points: 1 -> 1, 3 -> 2, 4 -> 2, 6 -> 3. Titles at 0, 3 and 8 points.
    const Case cases[] = {
        {"nothing played", {}, "陌生人", 3, "0/3"},
        {"5 points", {6, 3}, "熟人", 8, "5/8"},
        {"exactly 8", {6, 6, 4}, "朋友", 30, "8/30"},
        // Past the last title the bar runs to three flowers a level.
        {"9 points", {6, 6, 6}, "朋友", 30, "9/30"},
    };
    // Level 1 is just enough to open chapter 2, so its lock box must stay hidden in each case.
    // Setting it once is enough because Engine::Reset leaves the save alone.
    Player().SetLevel(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Pass adds or overwrites single levels, so without this a case with fewer ratings than
        // the one before it would inherit the rest.
        Story().Chapter().erase("2");
        for (std::size_t i = 0; i < c.ratings.size(); ++i) Pass(2, static_cast<int>(i) + 1, c.ratings[i]);
        // Comes after the progress is written and before the page opens, so the cards are built
        // anew from this case's record.
        Engine::Reset();
        ChapterPage& page = OpenPage();
        ChapterPageCellView* card = Card(page, 0);
        ASSERT_NE(card, nullptr);
        Node& root = card->GetNode();
        EXPECT_EQ(Text(&root, "Card/Title/Text"), "第2章");
        EXPECT_EQ(Text(&root, "Card/EffortBg/LvText"), c.title);
        EXPECT_EQ(Text(&root, "Card/EffortBg/Effort"), c.label);
        EXPECT_FLOAT_EQ(card->mReward->MaxValue(), c.max);
        // This ties the bar to the card's own sum; the label check above pins that sum to a
        // figure.
        EXPECT_FLOAT_EQ(card->mReward->Value(), static_cast<float>(card->SumNum));
        EXPECT_TRUE(Shown(&root, "Card/EffortBg"));
        // The description belongs to side story cards; a main card shows the relationship block in
        // its place.
        EXPECT_FALSE(Shown(&root, "Card/DescImage"));
        EXPECT_FALSE(Shown(&root, "Card/LockBox"));
        EXPECT_FALSE(Shown(&root, "Card/RedPoint"));
        // Three tags on chapter 2, only the first on chapter 3.
        EXPECT_EQ(Text(&root, "Card/HonourBlock/Tag1/TipsText"), "职场");
        EXPECT_EQ(Text(&root, "Card/HonourBlock/Tag3/TipsText"), "成长");
        // Chapter 3 needs level 3 and is locked here, yet its tag is still filled in. Its two
        // empty tags must hide their blocks instead of showing blank ones.
        Node& other = Card(page, 1)->GetNode();
        EXPECT_TRUE(Shown(&other, "Card/HonourBlock/Tag1"));
        EXPECT_EQ(Text(&other, "Card/HonourBlock/Tag1/TipsText"), "误会");
        EXPECT_FALSE(Shown(&other, "Card/HonourBlock/Tag2"));
        EXPECT_FALSE(Shown(&other, "Card/HonourBlock/Tag3"));
    }
}

// A main chapter opens once the player's level reaches its SceneValue, 1 for chapter 2 and 3 for
// chapter 3. Level 0 therefore locks both, level 1 opens the first and level 3 opens both. A side
// story ignores the level and opens when it has been added with AddNpcFbStory.
TEST_F(SelectChapterListTest, LocksFollowTheFlatLevelAndTheUnlockedSideStories) {
    struct Case {
        int flatLevel;
        bool chapter2Locked;
        bool chapter3Locked;
    };
    for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{3, false, false}}) {
        SCOPED_TRACE(c.flatLevel);
        Engine::Reset();
        Player().SetLevel(c.flatLevel);
        ChapterPage& page = OpenPage();
        EXPECT_EQ(Shown(&Card(page, 0)->GetNode(), "Card/LockBox"), c.chapter2Locked);
        EXPECT_EQ(Shown(&Card(page, 1)->GetNode(), "Card/LockBox"), c.chapter3Locked);
    }

    // A card filled again for a chapter the player cannot open yet shows the lock.
    Engine::Reset();
    Player().SetLevel(1);
    ChapterPage& page = OpenPage();
    ChapterPageCellView* card = Card(page, 0);
    const auto& chapters = LoadingChapterConf::Instance().ChapterConfigDictById;
    // The same card object goes from chapter 2 to chapter 3 and back, so a lock state left over
    // from the earlier fill would show up in one of the two checks.
    card->SetData(*chapters.find(3), LoadingChapterConf::Instance().GroupConfigDictById.at(3));
    EXPECT_TRUE(Shown(&card->GetNode(), "Card/LockBox"));
    card->SetData(*chapters.find(2), LoadingChapterConf::Instance().GroupConfigDictById.at(2));
    EXPECT_FALSE(Shown(&card->GetNode(), "Card/LockBox"));

    // Both are written before the tab tap, which fills the side story cards. Chapter 102 gets
    // neither, so it serves as the locked card without a dot.
    Story().AddNpcFbStory(101);
    Story().AddRedEvent(4, 101);
    ASSERT_TRUE(TapTab(page, true));
    Node& open = Card(page, 0)->GetNode();
    Node& closed = Card(page, 1)->GetNode();
    EXPECT_FALSE(Shown(&open, "Card/LockBox"));
    // The tap that brought up this tab also clears the dot on the tab itself, as the next test
    // checks, but the card still wears its own.
    EXPECT_TRUE(Shown(&open, "Card/RedPoint"));
    EXPECT_TRUE(Shown(&closed, "Card/LockBox"));
    EXPECT_FALSE(Shown(&closed, "Card/RedPoint"));
    // The description comes from the character whose FbId is the chapter's id, and a locked card
    // shows it as well.
    EXPECT_EQ(Text(&open, "Card/DescImage/Viewport/Content/Text"), "隔壁的插画师。");
    EXPECT_EQ(Text(&closed, "Card/DescImage/Viewport/Content/Text"), "话不多的程序员。");
    EXPECT_TRUE(Shown(&open, "Card/DescImage"));
    EXPECT_FALSE(Shown(&open, "Card/EffortBg"));
}

TEST_F(SelectChapterListTest, OnlyAChangeToTheSideStoriesClearsTheirDots) {
    Story().AddNpcFbStory(102);
    Story().AddRedEvent(4, 102);
    std::vector<int> cleared;
    // Listening starts before the page opens, so an event sent while opening would also land in
    // the list and break the exact comparison below.
    Game().RegisterEvent<UpdateBookRedPointEvent>(
        [&](const UpdateBookRedPointEvent& e) { cleared.push_back(e.Value); });
    ChapterPage& page = OpenPage();
    EXPECT_TRUE(page._redPoint->ActiveInHierarchy());

    ASSERT_TRUE(TapTab(page, true));
    EXPECT_EQ(cleared, (std::vector<int>{4}));
    EXPECT_FALSE(page._redPoint->ActiveInHierarchy());
    // The tab that is already on: nothing happens.
    TapTab(page, true);
    // The result of the second tap is not asserted, since what counts is that no further event
    // arrives.
    EXPECT_EQ(cleared, (std::vector<int>{4}));
    ASSERT_TRUE(TapTab(page, false));
    EXPECT_EQ(cleared, (std::vector<int>{4}));
    ASSERT_TRUE(TapTab(page, true));
    // Leaving the side stories and coming back is a real change, so a second 4 is sent even though
    // no new red event was added.
    EXPECT_EQ(cleared, (std::vector<int>{4, 4}));
}

// Every node of the tree in drawing order: a parent before its children, siblings in order.
void InDrawingOrder(Node& node, std::vector<Node*>& out) {
    // An inactive node takes its whole subtree out of the list. As the parent is stored before the
    // recursion, a higher index means drawn later, which the overlap check below relies on.
    if (!node.ActiveSelf()) return;
    out.push_back(&node);
    for (Node* child : node.Children()) InDrawingOrder(*child, out);
}

// A locked card is dimmed where it shows its picture and its play mark, never over its words:
// nothing see-through or solid is drawn over a title, tag, relationship or description, and
// they keep their full opacity, so they read as well as on an open card.
TEST_F(SelectChapterListTest, ALockedCardKeepsItsWordsAsReadableAsAnOpenOne) {
    for (const bool side : {false, true}) {
        SCOPED_TRACE(side ? "side story" : "main chapter");
        Engine::Reset();
        Player().SetLevel(1);
        ChapterPage& page = OpenPage();
        if (side) {
            ASSERT_TRUE(TapTab(page, true));
        }
        // Index 1 is locked on both tabs: chapter 3 needs level 3 and the player has 1, and
        // chapter 102 has not been unlocked.
        Node& card = Card(page, 1)->GetNode();
        ASSERT_TRUE(Shown(&card, "Card/LockBox"));
        std::vector<Node*> order;
        InDrawingOrder(card, order);
        int words = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const auto* label = order[i]->GetComponent<Label>();
            const std::string path = order[i]->Path();
            // The lock's own words and the play mark it greys out are not the card's words.
            if (label == nullptr || label->Text().empty() ||
                path.find("/LockBox/") != std::string::npos ||
                path.find("/Card/Go/") != std::string::npos)
                continue;
            ++words;
            // Catches words faded through opacity, which the search for covering images would
            // miss.
            EXPECT_FLOAT_EQ(order[i]->WorldOpacity(), 1) << order[i]->Path();
            const Rect text = test::ScreenRect(*order[i]);
            // Starting after the label looks at what is drawn on top of it; a background earlier
            // in the order may overlap the text freely.
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                const auto* image = order[j]->GetComponent<Image>();
                if (image == nullptr || image->color.a == 0) continue;
                EXPECT_FALSE(test::ScreenRect(*order[j]).Overlaps(text))
                    << order[j]->Path() << " is drawn over " << order[i]->Path() << " \""
                    << label->Text() << "\"";
            }
        }
        // Without a minimum the loop would pass even if it had found no labels to check.
        EXPECT_GE(words, 3);
        // The picture and the play mark are covered: the card does not look playable.
        for (const char* covered : {"Card/BgImg", "Card/Go"}) {
            // One image below the lock box that overlaps the covered node is enough; it need not
            // hide it whole. Its alpha must be at least 0xC0 (192), so a faint tint does not count
            // as a cover.
            bool veiled = false;
            for (Node* node : order)
                if (node->Path().find("/LockBox/") != std::string::npos &&
                    node->GetComponent<Image>() != nullptr &&
                    node->GetComponent<Image>()->color.a >= 0xC0 &&
                    test::ScreenRect(*node).Overlaps(test::ScreenRect(*card.Find(covered))))
                    veiled = true;
            EXPECT_TRUE(veiled) << covered;
        }
        // Each cover shows the lock, so none reads as an empty box: a shape drawn wholly
        // inside it in a colour of its own.
        for (const char* cover : {"Card/LockBox/PictureVeil", "Card/LockBox/GoCover"}) {
            const Node& veil = *card.Find(cover);
            const Rect box = test::ScreenRect(veil);
            const Color under = veil.GetComponent<Image>()->color;
            bool lock = false;
            for (Node* node : order) {
                const auto* image = node->GetComponent<Image>();
                if (node == &veil || !node->Path().starts_with(veil.Path()) || image == nullptr)
                    continue;
                // An outlined shape is judged by its border colour, a shape without a border by
                // its fill.
                const Color ink = image->borderWidth > 0 ? image->borderColor : image->color;
                const Rect shape = test::ScreenRect(*node);
                // The shape must be nearly solid, differ in colour from the cover it lies on, and
                // stay within all four of its edges. Touching an edge still counts as inside.
                if (ink.a >= 0xC0 && ink != under && shape.x >= box.x && shape.y >= box.y &&
                    test::Right(shape) <= test::Right(box) && test::Top(shape) <= test::Top(box))
                    lock = true;
            }
            EXPECT_TRUE(lock) << cover;
        }
    }
}

// A tap anywhere on a locked card names what opens it: the flat's level for a main chapter,
// the main story and the character's clues for a side story.
TEST_F(SelectChapterListTest, ALockedCardSaysWhatOpensIt) {
    struct Case {
        bool side;
        int index;
        const char* where;
        const char* tip;
    };
    // Two different spots on the same main card must give the same tip, whose 3 is chapter 3's own
    // level. The side story tip carries no number.
    const Case cases[] = {{false, 1, "Card/Title", "房屋等级达到3级后解锁"},
                          {false, 1, "Card/BgImg", "房屋等级达到3级后解锁"},
                          {true, 1, "Card/DescImage", "通关主线剧情，收集角色线索后可解锁"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        Engine::Reset();
        Player().SetLevel(1);
        ChapterPage& page = OpenPage();
        if (c.side) {
            ASSERT_TRUE(TapTab(page, true));
        }
        Node& card = Card(page, c.index)->GetNode();
        ASSERT_TRUE(Shown(&card, "Card/LockBox"));
        ASSERT_TRUE(Engine::Get().TapNode(*card.Find(c.where)));
        Run(0.1);
        const auto banners = CommonUI::Banners();
        // One tap must raise exactly one banner; the reset at the top of the case leaves none from
        // the case before.
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0]->Message(), c.tip);
        EXPECT_EQ(banners[0]->Kind(), BannerKind::Notice);
        // The tap must explain the lock without also opening the chapter behind the banner.
        EXPECT_FALSE(WindowManager::Instance().Find(WindowType::LevelWindow)->IsOpening());
    }
}

TEST_F(SelectChapterListTest, OpeningACardShowsItsLevelsAndMakesItTheCurrentChapter) {
    Player().SetLevel(1);
    // Starts from another chapter, so that the change to 2 can be seen.
    Story().SetChapterIndex(1);
    ChapterPage& page = OpenPage();
    ASSERT_TRUE(Engine::Get().TapNode(*Card(page, 0)->GetNode().Find("Card/OpenBtn")));
    // Read before a single frame has run: the tap itself sets the current chapter, while the level
    // window is given its 1.2 s to come in.
    EXPECT_EQ(Story().GetChapterIndex(), 2);
    Run(1.2);
    ASSERT_TRUE(IsOpen(WindowType::LevelWindow));
    auto* controller = WindowManager::Instance().GetWindow<LevelWindow>(WindowType::LevelWindow)->Controller();
    ASSERT_NE(controller, nullptr);
    // Ten entries for ten levels: unlike the chapter list, this one has no closing marker.
    EXPECT_EQ(controller->_data.size(), 10u);
    // Compares addresses, not contents. The controller has to work on the model's own record, or
    // progress made later would not reach the list.
    EXPECT_EQ(controller->_dict, &Story().GetOneChapterDict("2"));
    EXPECT_EQ(controller->titleText->Text(), "第2章");
}

// The unlock alone leaves the page as it was; the event makes it refill the cards. No frames run
// in between, so the rebuild must finish inside SendEvent. It must also keep the side story tab
// and leave the list at its start.
TEST_F(SelectChapterListTest, ComingBackFromALevelRebuildsTheList) {
    ChapterPage& page = OpenPage();
    ASSERT_TRUE(TapTab(page, true));
    ASSERT_TRUE(Shown(&Card(page, 1)->GetNode(), "Card/LockBox"));
    Story().AddNpcFbStory(102);
    Game().SendEvent(BackChapterPageEvent{});
    EXPECT_EQ(Entries(page), (std::vector<int>{101, 102, 0}));
    EXPECT_FALSE(Shown(&Card(page, 1)->GetNode(), "Card/LockBox"));
    EXPECT_FLOAT_EQ(page.myScroller->ScrollPosition(), 0);
}

}  // namespace
}  // namespace quistel
