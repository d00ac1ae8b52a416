#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/ScrollList.h"

namespace quistel {
namespace {

// A list 400 x 1000 in the middle of the screen over 1000 cells of 100 units, each view a
// button with a label, so a screenful holds ten cells.
class ScrollListTest : public test::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        listNode = AddBox(Scene(), "List", {0, 0}, {400, 1000});
        listNode->AddComponent<Image>()->color = {240, 240, 240, 255};
        list = listNode->AddComponent<ScrollList>();
        list->SetDataSource({
            [this] { return count; },
            [this](int i) { return sizeOf ? sizeOf(i) : 100.0f; },
            [this](ScrollList& l, int i) {
                Node* view = l.GetCellView("cell", [this] {
                    ++made;
                    auto n = Node::Create("Cell");
                    n->AddComponent<Label>();
                    auto* b = n->AddComponent<Button>();
                    auto* raw = n.get();
                    b->AddListener([this, raw] { tapped.push_back(shown[raw]); });
                    return n;
                });
                shown[view] = i;
                view->GetComponent<Label>()->SetText("第" + std::to_string(i) + "行");
                return view;
            },
        });
    }

    // The view's rectangle in the list's own coordinates: {left, bottom, width, height}.
    Rect InList(Node& view) const {
        auto toList = listNode->WorldTransform().Inverse();
        Vec2 s = view.RectSize();
        Vec2 a = toList.Apply(view.WorldTransform().Apply({0, 0}));
        Vec2 b = toList.Apply(view.WorldTransform().Apply(s));
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    // Every visible view shows its own cell and sits where that cell is.
    void ExpectViewsMatchCells() {
        const float top = listNode->RectSize().y;
        for (int i = 0; i < list->CellCount(); ++i) {
            Node* view = list->ViewAt(i);
            if (view == nullptr) continue;
            SCOPED_TRACE("cell " + std::to_string(i));
            EXPECT_EQ(shown[view], i);
            Rect r = InList(*view);
            EXPECT_NEAR(r.y + r.h, top - (list->CellStart(i) - list->ScrollPosition()), 0.01);
            EXPECT_NEAR(r.h, list->CellSize(i), 0.01);
            EXPECT_NEAR(r.w, 400, 0.01);
        }
    }

    std::set<int> Visible() const {
        std::set<int> out;
        for (int i = 0; i < list->CellCount(); ++i)
            if (list->ViewAt(i) != nullptr) out.insert(i);
        return out;
    }

    Node* listNode = nullptr;
    ScrollList* list = nullptr;
    int count = 1000;
    std::function<float(int)> sizeOf;
    int made = 0;
    std::map<Node*, int> shown;
    std::vector<int> tapped;
};

TEST_F(ScrollListTest, OnlyTheCellsInViewHaveViews) {
    list->ReloadData();
    EXPECT_FLOAT_EQ(list->ContentSize(), 100000);
    // Ten cells fill the viewport; the margin takes in the start of the next.
    EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(made, 11);
    ExpectViewsMatchCells();
}

TEST_F(ScrollListTest, ScrollingReusesTheSameViews) {
    list->ReloadData();
    std::set<Node*> first;
    for (Node* v : list->ActiveViews()) first.insert(v);

    for (float pos = 0; pos <= list->MaxScrollPosition(); pos += 37) {
        list->SetScrollPosition(pos);
        ASSERT_LE(list->ActiveViewCount(), 12u) << "at " << pos;
    }
    // Only one more view was ever made than the first screen needed, however far it went.
    EXPECT_LE(made, 12);
    list->SetScrollPosition(50000);
    EXPECT_EQ(Visible(),
              (std::set<int>{499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510}));
    std::size_t reused = 0;
    for (Node* v : list->ActiveViews()) reused += first.count(v);
    EXPECT_GE(reused, 10u);
    ExpectViewsMatchCells();
    EXPECT_EQ(list->ActiveViewCount() + list->RecycledViewCount(), static_cast<std::size_t>(made));
}

TEST_F(ScrollListTest, JumpsPutTheCellWhereAsked) {
    list->ReloadData();
    struct Case {
        int index;
        float scrollerOffset, cellOffset;
        float expected;
    };
    const Case cases[] = {
        {500, 0, 0, 50000},        // cell at the top
        {500, 1, 1, 49100},        // cell's end at the bottom of the view
        {500, 0.5f, 0.5f, 49550},  // middle on middle
        {999, 0, 0, 99000},        // no further than the end
        {0, 1, 1, 0},              // no further than the start
        {5000, 0, 0, 99000},       // an index past the end means the last cell
    };
    for (const auto& c : cases) {
        list->JumpToDataIndex(c.index, c.scrollerOffset, c.cellOffset);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), c.expected) << c.index << " " << c.scrollerOffset;
        ExpectViewsMatchCells();
    }
    list->JumpToDataIndex(500);
    ASSERT_NE(list->ViewAt(500), nullptr);
    EXPECT_NEAR(InList(*list->ViewAt(500)).y + 100, 1000, 0.01);
}

TEST_F(ScrollListTest, AnAnimatedJumpMovesOnGameTime) {
    list->ReloadData();
    int done = 0;
    list->JumpToDataIndex(300, 0, 0, 0.5, ScrollList::Ease::OutSine, [&done] { ++done; });
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_TRUE(list->IsTweening());

    Engine::Get().Step(0.25);
    // Ease-out: past halfway at half time.
    EXPECT_GT(list->ScrollPosition(), 15000);
    EXPECT_LT(list->ScrollPosition(), 30000);
    EXPECT_EQ(done, 0);
    ExpectViewsMatchCells();

    Engine::Get().Step(0.25);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 30000);
    EXPECT_EQ(done, 1);
    EXPECT_NE(list->ViewAt(300), nullptr);
    Engine::Get().Step(0.25);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 30000);
}

TEST_F(ScrollListTest, ReloadKeepsOrResetsThePositionAndReadsNewSizes) {
    list->spacing = 10;
    list->padding = {0, 0, 20, 30};
    sizeOf = [](int i) { return i % 2 == 0 ? 50.0f : 150.0f; };
    count = 10;
    list->ReloadData();
    // 20 + 5 x 50 + 5 x 150 + 9 x 10 + 30
    EXPECT_FLOAT_EQ(list->ContentSize(), 1140);
    EXPECT_FLOAT_EQ(list->CellStart(3), 20 + 50 + 150 + 50 + 30);
    list->SetScrollPosition(100);
    list->ReloadData(true);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 100);
    ExpectViewsMatchCells();
    count = 3;
    list->ReloadData(true);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);  // the content now fits
    EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2}));
    list->ReloadData(false);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(ScrollListTest, CellsOfSizeZeroAllGetViews) {
    // How a list measures rows it has never shown: with every size 0, all are "in view".
    count = 40;
    sizeOf = [](int) { return 0.0f; };
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), 40u);
    sizeOf = nullptr;
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), 11u);
    EXPECT_EQ(made, 40);
    ExpectViewsMatchCells();
}

TEST_F(ScrollListTest, RowsMeasuredByTheirViewsAreMeasuredAtTheListsWidth) {
    // The chat's way: one reload with every size 0 so each row's view measures its text,
    // then a reload with the measured sizes and a jump that puts the last row's end at the
    // bottom of the view.
    std::vector<std::string> texts;
    for (int n : {10, 20, 40, 60, 100, 10, 20, 40, 60, 100}) {
        std::string t;
        for (int i = 0; i < n; ++i) t += "字";
        texts.push_back(t);
    }
    std::vector<float> measured(texts.size(), 0);
    bool measuring = true;
    list->SetDataSource({
        [&texts] { return static_cast<int>(texts.size()); },
        [&](int i) { return measuring ? 0.0f : measured[static_cast<std::size_t>(i)]; },
        [&](ScrollList& l, int i) {
            Node* view = l.GetCellView("row", [] {
                // The template is narrower than the list.
                auto row = Node::Create("Row");
                row->size = {100, 50};
                Node* text = row->AddChild("Text");
                text->anchorMin = {0, 1};
                text->anchorMax = {1, 1};
                text->pivot = {0.5f, 1};
                text->size = {-40, 0};
                text->AddComponent<Label>()->fontSize = 20;
                text->AddComponent<ContentSizeFitter>()->verticalFit =
                    ContentSizeFitter::Fit::PreferredSize;
                return row;
            });
            Node* text = view->Find("Text");
            text->GetComponent<Label>()->SetText(texts[static_cast<std::size_t>(i)]);
            if (measuring) {
                LayoutRebuilder::ForceRebuild(*view);
                measured[static_cast<std::size_t>(i)] = text->RectSize().y + 40;
            }
            return view;
        },
    });
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), texts.size());
    measuring = false;
    list->ReloadData();
    list->JumpToDataIndex(static_cast<int>(texts.size()) - 1, 1, 1);

    // 360 wide: 18 characters a line, 26 units a line.
    const std::vector<float> expected{66, 92, 118, 144, 196, 66, 92, 118, 144, 196};
    EXPECT_EQ(measured, expected);
    EXPECT_FLOAT_EQ(list->ContentSize(), 1232);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 232);
    Node* last = list->ViewAt(9);
    ASSERT_NE(last, nullptr);
    EXPECT_NEAR(InList(*last).y, 0, 0.01);
}

TEST_F(ScrollListTest, AppendedCellsLandWhereAReloadPutsThemAndTheViewsStay) {
    struct Case {
        const char* name;
        ScrollList::Direction direction;
        float spacing;
        Padding padding;
    };
    const Case cases[] = {
        {"plain", ScrollList::Direction::Vertical, 0, {}},
        {"spaced and padded", ScrollList::Direction::Vertical, 7.3f, {0, 0, 20, 12}},
        {"across", ScrollList::Direction::Horizontal, 3.1f, {11, 5, 0, 0}},
    };
    // Sizes that do not add up exactly in floats.
    sizeOf = [](int i) { return i % 3 == 0 ? 33.3f : 101.7f + static_cast<float>(i) * 0.1f; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->direction = c.direction;
        list->spacing = c.spacing;
        list->padding = c.padding;
        count = 20;
        list->ReloadData();
        for (int added : {1, 3, 40}) {
            list->SetScrollPosition(150);
            const float position = list->ScrollPosition();
            const auto before = list->ActiveViews();
            const int madeBefore = made;
            count += added;
            list->AppendCells();
            // Nothing in sight moved, so its views stay and no view is made for cells out of it.
            EXPECT_FLOAT_EQ(list->ScrollPosition(), position);
            EXPECT_EQ(list->ActiveViews(), before);
            EXPECT_EQ(made, madeBefore);
            std::vector<float> starts;
            for (int i = 0; i < count; ++i) starts.push_back(list->CellStart(i));
            const float content = list->ContentSize();
            list->ReloadData(true);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(starts[static_cast<std::size_t>(i)], list->CellStart(i)) << i;
            EXPECT_EQ(content, list->ContentSize());
        }
    }
    // Fewer cells than the list knows is a reload, within the new bounds.
    list->direction = ScrollList::Direction::Vertical;
    count = 2;
    list->AppendCells();
    EXPECT_EQ(list->CellCount(), 2);
    EXPECT_EQ(Visible(), (std::set<int>{0, 1}));
}

TEST_F(ScrollListTest, ParkedViewsAreHandedOutOnceAndCountedRight) {
    const auto make = [this] {
        ++made;
        auto view = Node::Create("Cell");
        view->AddComponent<Label>();
        return view;
    };
    list->ReloadData();
    ASSERT_EQ(made, 11);
    // A view lent to measure a cell goes back to the pool and serves the next cell that comes in.
    Node* lent = list->GetCellView("cell", make);
    ASSERT_NE(lent, nullptr);
    list->ReturnCellView(lent);
    EXPECT_EQ(list->RecycledViewCount(), 1u);
    EXPECT_FALSE(lent->ActiveInHierarchy());
    // A view that shows a cell is not the caller's to give back.
    list->ReturnCellView(list->ViewAt(3));
    EXPECT_NE(list->ViewAt(3), nullptr);
    for (int i = 1; i <= 5; ++i) list->SetScrollPosition(100.0f * static_cast<float>(i));
    EXPECT_EQ(made, 12);
    EXPECT_EQ(list->ActiveViewCount() + list->RecycledViewCount(), 12u);
    ExpectViewsMatchCells();

    // A data source that keeps a view of its own for each cell hands them straight back from
    // the pool: each is shown once and leaves the pool as it is shown.
    std::map<int, std::shared_ptr<Node>> own;
    list->ClearAll();
    list->SetDataSource({[this] { return count; }, [](int) { return 100.0f; },
                         [&own](ScrollList&, int i) {
                             auto& view = own[i];
                             if (!view) view = Node::Create("Own");
                             return view.get();
                         }});
    list->ReloadData();
    for (float pos : {0.0f, 250.0f, 900.0f, 120.0f, 0.0f, 640.0f}) {
        SCOPED_TRACE(pos);
        list->SetScrollPosition(pos);
        std::set<Node*> distinct;
        for (Node* v : list->ActiveViews()) distinct.insert(v);
        EXPECT_EQ(distinct.size(), list->ActiveViewCount());
        EXPECT_EQ(list->ActiveViewCount() + list->RecycledViewCount(), own.size());
        for (Node* v : list->ActiveViews()) EXPECT_TRUE(v->ActiveInHierarchy());
    }
}

TEST_F(ScrollListTest, ClearAllDestroysEveryView) {
    list->ReloadData();
    list->ClearAll();
    EXPECT_EQ(list->ActiveViewCount(), 0u);
    EXPECT_EQ(list->RecycledViewCount(), 0u);
    list->ReloadData();
    EXPECT_EQ(made, 22);
}

TEST_F(ScrollListTest, DraggingScrollsAndTapsStillReachTheCells) {
    list->ReloadData();
    Engine& e = Engine::Get();
    e.PointerDown({360, 300});
    for (int i = 1; i <= 10; ++i) {
        e.Step(0.016);
        e.PointerMove({360, 300 + 40.0f * static_cast<float>(i)});
    }
    EXPECT_TRUE(list->IsDragging());
    EXPECT_GT(list->ScrollPosition(), 300);
    e.PointerUp({360, 700});
    EXPECT_TRUE(tapped.empty());
    // The flick carries on and slows down to a stop.
    float released = list->ScrollPosition();
    e.Step(0.1);
    EXPECT_GT(list->ScrollPosition(), released);
    for (int i = 0; i < 200; ++i) e.Step(0.05);
    float settled = list->ScrollPosition();
    e.Step(0.05);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), settled);
    ExpectViewsMatchCells();

    // A cell's button under the finger takes a tap.
    ASSERT_GE(list->ActiveViews().size(), 3u);
    Node* view = list->ActiveViews()[2];
    EXPECT_TRUE(e.TapNode(*view));
    EXPECT_EQ(tapped, (std::vector<int>{shown[view]}));
}

TEST_F(ScrollListTest, PullingPastTheStartSpringsBack) {
    list->ReloadData();
    Engine& e = Engine::Get();
    e.PointerDown({360, 900});
    for (int i = 1; i <= 5; ++i) {
        e.Step(0.016);
        e.PointerMove({360, 900 - 60.0f * static_cast<float>(i)});
    }
    EXPECT_LT(list->ScrollPosition(), 0);
    // Resistance: the list moves less than the finger.
    EXPECT_GT(list->ScrollPosition(), -(300 - Engine::kTapSlop));
    ExpectViewsMatchCells();
    e.PointerUp({360, 600});
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);

    list->movement = ScrollList::Movement::Clamped;
    e.PointerDown({360, 900});
    for (int i = 1; i <= 5; ++i) {
        e.Step(0.016);
        e.PointerMove({360, 900 - 60.0f * static_cast<float>(i)});
    }
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    e.PointerUp({360, 600});
}

TEST_F(ScrollListTest, TheWheelScrollsWithinBounds) {
    list->ReloadData();
    Engine::Get().ScrollWheel({360, 640}, -2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 2 * list->wheelStep);
    Engine::Get().ScrollWheel({360, 640}, 10);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(ScrollListTest, VisibilityIsReportedForEveryViewChange) {
    std::map<int, int> visible;
    list->cellViewVisibilityChanged = [&visible](Node&, int index, bool on) {
        visible[index] += on ? 1 : -1;
    };
    list->ReloadData();
    list->SetScrollPosition(2345);
    list->JumpToDataIndex(700);
    std::set<int> reported;
    for (auto& [index, n] : visible) {
        EXPECT_TRUE(n == 0 || n == 1) << index;
        if (n == 1) reported.insert(index);
    }
    EXPECT_EQ(reported, Visible());
}

TEST_F(ScrollListTest, AHorizontalListLaysCellsLeftToRight) {
    listNode->size = {1000, 200};
    list->direction = ScrollList::Direction::Horizontal;
    list->ReloadData();
    EXPECT_EQ(list->ActiveViewCount(), 11u);
    list->SetNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 49500);
    Node* view = list->ViewAt(500);
    ASSERT_NE(view, nullptr);
    Rect r = InList(*view);
    EXPECT_NEAR(r.x, 500, 0.01);
    EXPECT_NEAR(r.w, 100, 0.01);
    EXPECT_NEAR(r.h, 200, 0.01);
    // Dragging left shows what lies further right.
    Engine& e = Engine::Get();
    e.PointerDown({600, 640});
    e.PointerMove({550, 640});
    e.PointerMove({450, 640});
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 49600);
    e.PointerUp({450, 640});
}

}  // namespace
}  // namespace quistel
