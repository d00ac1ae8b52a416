#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/widgets/ContentSizeFitter.h"
#include "engine/widgets/HorizontalLayout.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"
#include "engine/widgets/VerticalLayout.h"

namespace quistel {
namespace {

class LayoutTest : public test::WidgetTest {
  protected:
    // Top edge of a child measured down from its parent's top, and its height.
    static float TopOffset(const Node& child) {
        const Node& parent = *child.Parent();
        Vec2 s = child.RectSize();
        Vec2 top = child.LocalTransform().Apply({0, s.y});
        return parent.RectSize().y - top.y;
    }
    static float LeftOffset(const Node& child) { return child.LocalTransform().Apply({0, 0}).x; }

    Label* AddText(Node& parent, const char* name, const char* text) {
        auto* label = parent.AddChild(name)->AddComponent<Label>(text);
        label->fontSize = 10;
        return label;
    }
};

TEST_F(LayoutTest, AVerticalLayoutStacksChildrenAndTheFitterWrapsThem) {
    Node* box = AddBox(Scene(), "Box", {0, 0}, {300, 10});
    auto* layout = box->AddComponent<VerticalLayout>();
    layout->spacing = 10;
    layout->padding = {5, 5, 20, 30};
    box->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    Node* a = AddBox(*box, "A", {0, 0}, {100, 50});
    Node* hidden = AddBox(*box, "Hidden", {0, 0}, {100, 500});
    hidden->SetActive(false);
    Node* b = AddBox(*box, "B", {0, 0}, {100, 80});
    // A child that hung from another corner keeps its size when the layout takes it over.
    Node* c = box->AddChild("C");
    c->anchorMin = {0, 0};
    c->anchorMax = {0, 0};
    c->size = {60, 30};

    LayoutRebuilder::ForceRebuild(*box);
    EXPECT_FLOAT_EQ(box->RectSize().y, 20 + 50 + 10 + 80 + 10 + 30 + 30);
    EXPECT_FLOAT_EQ(TopOffset(*a), 20);
    EXPECT_FLOAT_EQ(TopOffset(*b), 80);
    EXPECT_FLOAT_EQ(TopOffset(*c), 170);
    EXPECT_FLOAT_EQ(c->RectSize().x, 60);
    EXPECT_FLOAT_EQ(LeftOffset(*b), 5);

    layout->childAlignH = HAlign::Center;
    LayoutRebuilder::ForceRebuild(*box);
    EXPECT_FLOAT_EQ(LeftOffset(*b), 5 + (290 - 100) / 2.0f);
}

TEST_F(LayoutTest, ForcedUpdateMeasuresWrappedTextAtTheWidthItIsGiven) {
    // A chat bubble: a text that wraps at the bubble's width, the bubble as high as the text.
    Node* bubble = AddBox(Scene(), "Bubble", {0, 0}, {100, 0});
    auto* layout = bubble->AddComponent<VerticalLayout>();
    layout->padding = {10, 10, 10, 10};
    layout->controlChildWidth = layout->controlChildHeight = true;
    layout->childForceExpandWidth = true;
    bubble->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    Label* text = AddText(*bubble, "Text", "一二三四五六七八九十");

    LayoutRebuilder::ForceRebuild(*bubble);
    // 80 wide inside the padding: eight characters a line, two lines of 13.
    EXPECT_FLOAT_EQ(text->GetNode().RectSize().x, 80);
    EXPECT_FLOAT_EQ(text->GetNode().RectSize().y, 26);
    EXPECT_FLOAT_EQ(bubble->RectSize().y, 46);

    text->SetText("一二三四五六七八九十一二三四五六七八九十");
    LayoutRebuilder::ForceRebuild(*bubble);
    EXPECT_FLOAT_EQ(bubble->RectSize().y, 20 + 3 * 13);
}

TEST_F(LayoutTest, LayoutsSettleOnTheirOwnOncePerFrame) {
    Node* column = AddBox(Scene(), "Column", {0, 0}, {200, 0});
    column->AddComponent<VerticalLayout>()->spacing = 4;
    column->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    // Each row sizes itself to its text; the column stacks the rows at their new heights.
    Label* rows[2];
    for (int i = 0; i < 2; ++i) {
        Node* row = AddBox(*column, i == 0 ? "Row0" : "Row1", {0, 0}, {50, 0});
        row->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
        rows[i] = row->AddComponent<Label>("一二三四五六七八九十");
        rows[i]->fontSize = 10;
    }
    Engine::Get().Step(0.016);
    EXPECT_FLOAT_EQ(rows[0]->GetNode().RectSize().y, 26);
    EXPECT_FLOAT_EQ(TopOffset(rows[1]->GetNode()), 30);
    EXPECT_FLOAT_EQ(column->RectSize().y, 56);

    rows[0]->SetText("一");
    column->AddChild("Spacer")->size = {10, 20};
    Engine::Get().Step(0.016);
    EXPECT_FLOAT_EQ(TopOffset(rows[1]->GetNode()), 17);
    EXPECT_FLOAT_EQ(column->RectSize().y, 13 + 4 + 26 + 4 + 20);
}

TEST_F(LayoutTest, AHorizontalLayoutCanShareOutTheWidth) {
    Node* bar = AddBox(Scene(), "Bar", {0, 0}, {300, 50});
    auto* layout = bar->AddComponent<HorizontalLayout>();
    layout->spacing = 6;
    layout->controlChildWidth = true;
    layout->childForceExpandWidth = true;
    layout->childAlignV = VAlign::Middle;
    Node* a = AddBox(*bar, "A", {0, 0}, {10, 20});
    Node* b = AddBox(*bar, "B", {0, 0}, {30, 20});
    LayoutRebuilder::ForceRebuild(*bar);
    // 300 less one gap, shared after each child's own width.
    EXPECT_FLOAT_EQ(a->RectSize().x, 10 + (294 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(b->RectSize().x, 30 + (294 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(LeftOffset(*b), a->RectSize().x + 6);
    EXPECT_FLOAT_EQ(TopOffset(*a), 15);

    // The fitter across makes the bar exactly as wide as its children want.
    layout->childForceExpandWidth = false;
    a->size.x = 10;
    b->size.x = 30;
    bar->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    LayoutRebuilder::ForceRebuild(*bar);
    EXPECT_FLOAT_EQ(bar->RectSize().x, 46);
    EXPECT_FLOAT_EQ(LeftOffset(*b), 16);
}

}  // namespace
}  // namespace quistel
