#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "story/ChatCellNew.h"
#include "story/ChatScrollerController.h"
#include "support/TestEnvironment.h"

namespace quistel::test {
namespace {

using CellTypes = ChatCellData::CellTypes;

// The fixed metric's line at the bubbles' font size, the room the shipped bubbles leave above
// and below their text, and the rows the shipped cell templates make of one, two and three
// lines.
constexpr float kLine = 30 * 1.3f;
constexpr float kBubbleInset = 20 + 20;
constexpr float kMargins = 16 + 16;
constexpr float kOneLineRow = kLine + kBubbleInset + kMargins;
constexpr float kTwoLineRow = 2 * kLine + kBubbleInset + kMargins;

std::string Chars(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "字";
    return text;
}

// Where a node's rectangle lies on the screen (y up).
struct ScreenBox {
    float left, bottom, right, top;
};

ScreenBox OnScreen(const Node& node) {
    const Vec2 a = node.WorldTransform().Apply({0, 0});
    const Vec2 b = node.WorldTransform().Apply(node.RectSize());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Where a label's lines are drawn: as wide as its widest line, placed across its rectangle by
// its alignment, and as high as the rectangle its content fitter gave it.
ScreenBox InkOf(const Label& label) {
    const ScreenBox rect = OnScreen(label.GetNode());
    float widest = 0;
    for (const auto& line : label.LinesAt(rect.right - rect.left))
        widest = std::max(widest, TextMeasurer::Current().Width(line, label.fontSize, label.bold));
    const float spare = rect.right - rect.left - widest;
    const float left = label.hAlign == HAlign::Left     ? rect.left
                       : label.hAlign == HAlign::Center ? rect.left + spare / 2
                                                        : rect.right - widest;
    return {left, rect.bottom, left + widest, rect.top};
}

ChatCellData Row(CellTypes type, std::string text) {
    ChatCellData row;
    row.CellType = type;
    row.Icon = type == CellTypes::MyText ? "自由职业" : "head_a";
    row.SomeText = std::move(text);
    return row;
}

// The row list on a viewport as tall as the chat window's, with the shipped cell templates.
class ChatScrollerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        Node* node = Engine::Get().SceneRoot().AddChild("ChatList");
        node->size = {720, 852};
        list_ = node->AddComponent<ScrollList>();
        rows_ = node->AddComponent<ChatScrollerController>(list_);
        Engine::Get().Step(0.01);
    }
    void TearDown() override { Engine::Reset(); }

    ChatCellNew* CellAt(int index) const {
        Node* view = list_->ViewAt(index);
        return view != nullptr ? view->GetComponent<ChatCellNew>() : nullptr;
    }
    static std::string TextOf(const ChatCellNew& cell) {
        Node* box = cell.shortBox->ActiveSelf() ? cell.shortBox : cell.longBox;
        return box->Find("Text")->GetComponent<Label>()->Text();
    }

    TestEnvironment env_;
    ScrollList* list_ = nullptr;
    ChatScrollerController* rows_ = nullptr;
};

TEST_F(ChatScrollerTest, ShortTextTakesTheShortBubbleFromFifteenCharactersTheLongOne) {
    struct Case {
        std::size_t chars;
        bool shortBox;
        float row;
    };
    for (const Case& c :
         {Case{1, true, kOneLineRow}, Case{14, true, kOneLineRow}, Case{15, false, kTwoLineRow},
          Case{28, false, kTwoLineRow}, Case{29, false, kTwoLineRow + kLine}}) {
        SCOPED_TRACE(c.chars);
        rows_->CleanAll();
        rows_->AddNewRow(Row(CellTypes::OtherText, Chars(c.chars)));
        const ChatCellData& data = rows_->Data().back();
        EXPECT_FLOAT_EQ(data.CellSize, c.row);
        EXPECT_FLOAT_EQ(data.ChatBoxHeight, c.row - kMargins);
        ChatCellNew* cell = CellAt(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->shortBox->ActiveSelf(), c.shortBox);
        EXPECT_EQ(cell->longBox->ActiveSelf(), !c.shortBox);
        EXPECT_EQ(TextOf(*cell), Chars(c.chars));
        if (!c.shortBox) {
            EXPECT_FLOAT_EQ(cell->longBox->RectSize().y, data.ChatBoxHeight);
        }
    }
}

TEST_F(ChatScrollerTest, EachSideUsesItsOwnTemplateAndPictureGroup) {
    rows_->AddNewRow(Row(CellTypes::OtherText, "你好"));
    rows_->AddNewRow(Row(CellTypes::MyText, "你好呀"));
    ASSERT_NE(CellAt(0), nullptr);
    ASSERT_NE(CellAt(1), nullptr);
    EXPECT_EQ(CellAt(0)->CellIdentifier(), "other");
    EXPECT_EQ(CellAt(0)->icon->group, "headicon");
    EXPECT_EQ(CellAt(0)->icon->picture, "head_a");
    EXPECT_EQ(CellAt(1)->CellIdentifier(), "my");
    EXPECT_EQ(CellAt(1)->icon->group, "ChatToSelfIcon");
    EXPECT_EQ(CellAt(1)->icon->picture, "自由职业");
    // The character speaks from the left, the player from the right.
    EXPECT_LT(CellAt(0)->icon->GetNode().WorldPosition().x, 360);
    EXPECT_GT(CellAt(1)->icon->GetNode().WorldPosition().x, 360);
}

TEST_F(ChatScrollerTest, TheTextSitsEvenlyInsideEveryBubble) {
    struct Case {
        const char* name;
        CellTypes type;
        std::string text;
    };
    const Case cases[] = {
        {"one line, the character's", CellTypes::OtherText, "你好呀"},
        {"one line, the player's", CellTypes::MyText, Chars(14)},
        // The first line gives its last character to the second, which may not start with "，".
        {"an early break, the character's", CellTypes::OtherText, Chars(14) + "，好"},
        {"an early break, the player's", CellTypes::MyText, Chars(14) + "，好"},
        {"two full lines", CellTypes::MyText, Chars(28)},
        // The full width keeps "……" off the next line's start and balances the last line; a
        // box as narrow as the widest line breaks the text anew, with as many lines.
        {"a break held back, the character's", CellTypes::OtherText,
         Chars(13) + "……" + Chars(12) + "。"},
        {"a break held back, the player's", CellTypes::MyText, Chars(13) + "……" + Chars(12) + "。"},
        {"three lines", CellTypes::OtherText, Chars(31)},
        {"narration of one line", CellTypes::Narration, "（" + Chars(6) + "）"},
        {"narration of two lines", CellTypes::Narration, "（" + Chars(28) + "）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows_->CleanAll();
        rows_->AddNewRow(Row(c.type, c.text));
        Engine::Get().Step(0.01);
        ChatCellNew* cell = CellAt(0);
        ASSERT_NE(cell, nullptr);
        Node* box = cell->shortBox->ActiveSelf() ? cell->shortBox : cell->longBox;
        const ScreenBox outer = OnScreen(*box);
        const ScreenBox ink = InkOf(*box->Find("Text")->GetComponent<Label>());
        EXPECT_NEAR(ink.left - outer.left, outer.right - ink.right, 1) << "left and right";
        EXPECT_NEAR(outer.top - ink.top, ink.bottom - outer.bottom, 1) << "above and below";
        EXPECT_GT(ink.left - outer.left, 16) << "room at the sides";
        EXPECT_GT(outer.top - ink.top, 8) << "room above and below";
    }
}

TEST_F(ChatScrollerTest, AWrappedBubbleNeverEndsWithOneCharacterAlone) {
    struct Case {
        CellTypes type;
        std::string text;
    };
    // Fourteen characters fill a bubble's line, twenty-two a narration row's.
    for (const Case& c : {Case{CellTypes::OtherText, Chars(15)}, Case{CellTypes::MyText, Chars(29)},
                          Case{CellTypes::Narration, "（" + Chars(21) + "）"}}) {
        SCOPED_TRACE(c.text);
        rows_->CleanAll();
        rows_->AddNewRow(Row(c.type, c.text));
        Engine::Get().Step(0.01);
        ChatCellNew* cell = CellAt(0);
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->longBox->ActiveSelf());
        const Label& label = *cell->longBox->Find("Text")->GetComponent<Label>();
        const auto lines = label.LinesAt(label.GetNode().RectSize().x);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_GE(Utf8::Decode(lines.back()).size(), 2u) << lines.back();
    }
}

TEST_F(ChatScrollerTest, NarrationIsCentredWithNoPicture) {
    rows_->AddNewRow(Row(CellTypes::OtherText, "你好"));
    rows_->AddNewRow(Row(CellTypes::Narration, "（周六早上八点，隔壁传来敲打声）"));
    rows_->AddNewRow(Row(CellTypes::Narration, "（他沉默了一会儿）"));
    Engine::Get().Step(0.01);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        ChatCellNew* cell = CellAt(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->CellIdentifier(), "narration");
        EXPECT_EQ(cell->icon, nullptr);
        Node* box = cell->shortBox->ActiveSelf() ? cell->shortBox : cell->longBox;
        const ScreenBox outer = OnScreen(*box);
        EXPECT_NEAR((outer.left + outer.right) / 2, 360, 1);
        // Narration is told more quietly than the bubbles are said.
        EXPECT_LT(box->Find("Text")->GetComponent<Label>()->fontSize,
                  CellAt(0)->shortBox->Find("Text")->GetComponent<Label>()->fontSize);
    }
}

TEST_F(ChatScrollerTest, ManyRowsAreAllMeasuredButOnlyTheVisibleOnesKeepViews) {
    constexpr int kRows = 120;
    float total = 0;
    for (int i = 0; i < kRows; ++i) {
        // A long row now and then, from both sides.
        const bool isLong = i % 3 == 0;
        const auto type = i % 2 == 0 ? CellTypes::OtherText : CellTypes::MyText;
        rows_->AddNewRow(Row(type, std::to_string(i) + (isLong ? Chars(20) : Chars(3))));
        total += isLong ? kTwoLineRow : kOneLineRow;
        ASSERT_FLOAT_EQ(list_->MaxScrollPosition(), list_->ScrollPosition()) << "row " << i;
        ASSERT_NE(CellAt(i), nullptr) << "row " << i;
    }
    // Every row kept the height it measured, also those far above the view.
    for (int i = 0; i < kRows; ++i)
        ASSERT_FLOAT_EQ(rows_->Data()[static_cast<std::size_t>(i)].CellSize,
                        i % 3 == 0 ? kTwoLineRow : kOneLineRow)
            << "row " << i;
    EXPECT_NEAR(list_->ContentSize(), total + list_->padding.top + list_->padding.bottom, 0.5f);
    // Only what the view shows (and its margin) has a view; the rest are parked for reuse.
    const auto visible = static_cast<std::size_t>(852 / kOneLineRow) + 3;
    EXPECT_LE(list_->ActiveViewCount(), visible);
    EXPECT_GT(list_->RecycledViewCount(), 0u);

    // Scrolling back to the start hands recycled views to the first rows with their own text
    // and height.
    list_->SetScrollPosition(0);
    for (int i = 0; i < 4; ++i) {
        ChatCellNew* cell = CellAt(i);
        ASSERT_NE(cell, nullptr) << "row " << i;
        EXPECT_EQ(TextOf(*cell), rows_->Data()[static_cast<std::size_t>(i)].SomeText);
        EXPECT_FLOAT_EQ(cell->GetNode().RectSize().y,
                        rows_->Data()[static_cast<std::size_t>(i)].CellSize);
        if (cell->longBox->ActiveSelf()) {
            EXPECT_FLOAT_EQ(cell->longBox->RectSize().y,
                            rows_->Data()[static_cast<std::size_t>(i)].ChatBoxHeight);
        }
    }
}

TEST_F(ChatScrollerTest, ALongChatHasViewsOnlyForTheRowsInSight) {
    constexpr int kRows = 300;
    const auto type = [](int i) {
        return i % 7 == 6   ? CellTypes::Narration
               : i % 2 == 0 ? CellTypes::OtherText
                            : CellTypes::MyText;
    };
    const auto text = [](int i) { return std::to_string(i) + (i % 3 == 0 ? Chars(20) : Chars(3)); };
    for (int i = 0; i < kRows; ++i) {
        rows_->AddNewRow(Row(type(i), text(i)));
        // Every new row is scrolled to, whatever came before it.
        ASSERT_FLOAT_EQ(list_->ScrollPosition(), list_->MaxScrollPosition()) << "row " << i;
        ASSERT_NE(CellAt(i), nullptr) << "row " << i;
        ASSERT_EQ(TextOf(*CellAt(i)), text(i));
    }
    // Rows out of sight have no view; the views there are, shown or parked, are a few screenfuls
    // of each kind of row, not one for every row of the chat.
    const auto screenful = static_cast<std::size_t>(852 / kOneLineRow) + 3;
    for (int i : {0, 1, kRows / 2, kRows - 20}) EXPECT_EQ(CellAt(i), nullptr) << "row " << i;
    EXPECT_LE(list_->ActiveViewCount(), screenful);
    EXPECT_LE(list_->ActiveViewCount() + list_->RecycledViewCount(), 3 * screenful);

    // Scrolled back through, each row in sight shows its own text at its own height.
    for (float at = list_->MaxScrollPosition(); at >= 0; at -= 400) {
        list_->SetScrollPosition(at);
        for (Node* view : list_->ActiveViews()) {
            auto* cell = view->GetComponent<ChatCellNew>();
            ASSERT_NE(cell, nullptr);
            const auto it = std::find_if(
                rows_->Data().begin(), rows_->Data().end(),
                [&](const ChatCellData& row) { return row.SomeText == TextOf(*cell); });
            ASSERT_NE(it, rows_->Data().end());
            EXPECT_FLOAT_EQ(view->RectSize().y, it->CellSize);
        }
    }
    EXPECT_LE(list_->ActiveViewCount() + list_->RecycledViewCount(), 3 * screenful);
}

// Counts what it is asked to measure of the texts that hold its mark.
class CountingMeasurer : public FixedTextMeasurer {
  public:
    explicit CountingMeasurer(std::string mark) : mark_(std::move(mark)) {}
    float Width(std::string_view utf8, float fontSize, bool bold) const override {
        if (utf8.find(mark_) != std::string_view::npos) ++calls;
        return FixedTextMeasurer::Width(utf8, fontSize, bold);
    }
    mutable int calls = 0;

  private:
    std::string mark_;
};

TEST_F(ChatScrollerTest, EachRowIsMeasuredOnceUntilTheListsWidthChanges) {
    auto measurer = std::make_shared<CountingMeasurer>("甲");
    TextMeasurer::Install(measurer);
    rows_->AddNewRow(Row(CellTypes::OtherText, "甲" + Chars(20)));
    const int once = measurer->calls;
    EXPECT_GT(once, 0);
    const float first = rows_->Data()[0].CellSize;
    EXPECT_FLOAT_EQ(first, kTwoLineRow);
    for (int i = 0; i < 30; ++i)
        rows_->AddNewRow(
            Row(i % 2 == 0 ? CellTypes::MyText : CellTypes::OtherText, Chars(i % 3 == 0 ? 20 : 3)));
    EXPECT_EQ(measurer->calls, once);

    // A list of another width measures every row again before the next row is laid out.
    list_->GetNode().size.x = 600;
    rows_->AddNewRow(Row(CellTypes::MyText, Chars(3)));
    EXPECT_GT(measurer->calls, once);
    float total = 0;
    for (const auto& row : rows_->Data()) total += row.CellSize;
    EXPECT_NEAR(list_->ContentSize(), total + list_->padding.top + list_->padding.bottom, 0.5f);
    EXPECT_FLOAT_EQ(list_->ScrollPosition(), list_->MaxScrollPosition());
    TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
}

TEST_F(ChatScrollerTest, ARecycledViewMeasuresTheBubbleItShowsNotTheTextItHeldBefore) {
    // Three-line rows first, so the views that go back to the pool hold long text.
    for (int i = 0; i < 30; ++i) rows_->AddNewRow(Row(CellTypes::OtherText, Chars(40)));
    rows_->AddNewRow(Row(CellTypes::OtherText, Chars(3)));
    EXPECT_FLOAT_EQ(rows_->Data().back().CellSize, kOneLineRow);
    for (const auto& row : rows_->Data()) {
        if (row.SomeText == Chars(40)) {
            ASSERT_FLOAT_EQ(row.CellSize, kTwoLineRow + kLine);
        }
    }
}

TEST_F(ChatScrollerTest, ACellTemplateWithoutABubbleSaysSo) {
    struct Case {
        CellTypes type;
        const char* missing;
        const char* kept;
        std::string text;
    };
    const auto ui = MakeTempDir("quistel-chat-cell");
    ResourceLoader::Get().SetGroupDir("ui", ui);
    // Each side has views of its own, so each case starts from a fresh one.
    for (const Case& c : {Case{CellTypes::OtherText, "LongBox", "ShortBox", Chars(20)},
                          Case{CellTypes::MyText, "ShortBox", "LongBox", "你好"}}) {
        SCOPED_TRACE(c.missing);
        const std::string name = std::string("Without") + c.missing;
        std::ofstream(ui / (name + ".json"))
            << R"({"rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "size": [0, 112]}, )"
            << R"("children": [{"name": ")" << c.kept << R"(", "rect": {"size": [400, 80]}, )"
            << R"("children": [{"name": "Text", "rect": {"size": [352, 40]}, )"
            << R"("components": [{"type": "Label", "fit": "wrap"}]}]}]})";
        rows_->otherChatCellViewPrefab = name;
        rows_->myChatCellViewPrefab = name;
        ScopedLogCapture log;
        rows_->AddNewRow(Row(c.type, c.text));
        EXPECT_TRUE(log.Contains("聊天气泡模板" + name + "缺少" + c.missing));
    }
    ResourceLoader::Get().ClearGroupDir("ui");
    Template::ClearCache();
    std::filesystem::remove_all(ui);
}

TEST_F(ChatScrollerTest, CleanAllEmptiesTheList) {
    for (int i = 0; i < 5; ++i) rows_->AddNewRow(Row(CellTypes::MyText, Chars(5)));
    rows_->CleanAll();
    EXPECT_EQ(rows_->GetNumberOfCells(), 0);
    EXPECT_EQ(list_->ActiveViewCount(), 0u);
    EXPECT_FLOAT_EQ(list_->ScrollPosition(), 0);
    rows_->AddNewRow(Row(CellTypes::MyText, "又开始了"));
    EXPECT_EQ(rows_->GetNumberOfCells(), 1);
    ASSERT_NE(CellAt(0), nullptr);
    EXPECT_EQ(TextOf(*CellAt(0)), "又开始了");
}

}  // namespace
}  // namespace quistel::test
