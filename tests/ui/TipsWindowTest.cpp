#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "support/GameFixture.h"
#include "support/ScreenRect.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/TipsWindow.h"
#include "ui/WindowManager.h"

namespace quistel::test {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kEps = 0.5f;

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The shipped message box, measured with the fixed metric: 16 characters to a line.
class TipsWindowTest : public GameFixture {
  protected:
    void SetUp() override {
        Engine::Reset();
        GameFixture::SetUp();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override {
        Engine::Reset();
        GameFixture::TearDown();
    }

    static void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) Engine::Get().Step(kFrame);
    }

    // Opens the box on a message and lets its entrance settle.
    static Node& Show(const std::string& msg) {
        WindowManager::Instance().ShowTips("提示", msg);
        Run(0.6);
        Node* root = WindowManager::Instance().Find(WindowType::TipsWindow)->GetRoot();
        EXPECT_NE(root, nullptr);
        return *root;
    }
};

TEST_F(TipsWindowTest, PanelGrowsWithItsMessageThenTheMessageScrollsBetweenTitleAndButton) {
    struct Case {
        const char* what;
        std::string msg;
        bool scrolls;
    };
    const Case cases[] = {
        {"one line", "体力不足", false},
        {"a few lines", Repeat("体力不够了，看一段视频就能把体力补满。", 3), false},
        {"far more than fits", Repeat("存档没能写入，游戏每分钟会再试一次。", 40), true},
    };
    float lastHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& root = Show(c.msg);
        Node* panel = root.Find("Panel");
        Node* msg = root.Find("Panel/Msg");
        ASSERT_NE(msg, nullptr);
        auto* list = msg->GetComponent<ScrollList>();
        ASSERT_NE(list, nullptr);
        auto* text = msg->GetComponentInChildren<Label>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text(), c.msg);

        const float height = panel->RectSize().y;
        EXPECT_GT(height, lastHeight) << "the box grows with its message";
        EXPECT_LE(height, TipsWindow::kMaxPanelHeight + kEps);
        if (c.scrolls) {
            EXPECT_NEAR(height, TipsWindow::kMaxPanelHeight, kEps);
        }
        lastHeight = height;
        const Rect box = ScreenRect(*panel);
        EXPECT_NEAR(box.y + box.h / 2, 640, kEps) << "centred on the screen";

        const Rect view = ScreenRect(*msg);
        const Rect title = ScreenRect(*root.Find("Panel/Title"));
        const Rect button = ScreenRect(*root.Find("Panel/EnterBtn"));
        EXPECT_FALSE(view.Overlaps(title))
            << Describe(view) << " over the title " << Describe(title);
        EXPECT_FALSE(view.Overlaps(button))
            << Describe(view) << " over the button " << Describe(button);
        EXPECT_GE(view.y, box.y);
        EXPECT_LE(Top(view), Top(box));

        // The text starts at the top of its box; a long one runs on below it.
        const Rect lines = ScreenRect(text->GetNode());
        EXPECT_NEAR(Top(lines), Top(view), kEps);
        EXPECT_GE(lines.h, text->PreferredHeight(view.w) - kEps);
        EXPECT_EQ(list->MaxScrollPosition() > 0, c.scrolls);
        if (!c.scrolls) continue;

        // The wheel and a drag both bring the end into the box.
        Engine::Get().ScrollWheel({360, view.y + view.h / 2}, -3);
        EXPECT_GT(list->ScrollPosition(), 0);
        const Vec2 start{360, view.y + 40};
        Engine::Get().PointerDown(start);
        for (int step = 1; step <= 40; ++step) {
            Engine::Get().PointerMove({start.x, start.y + static_cast<float>(step) * 50});
            Engine::Get().Step(kFrame);
        }
        Engine::Get().PointerUp({start.x, start.y + 2000});
        Run(1.5);
        EXPECT_NEAR(list->ScrollPosition(), list->MaxScrollPosition(), kEps);
        EXPECT_NEAR(ScreenRect(text->GetNode()).y, view.y, kEps) << "the last line shows";
        EXPECT_FALSE(ScreenRect(*msg).Overlaps(ScreenRect(*root.Find("Panel/EnterBtn"))));
    }
}

// Odd messages still give a whole box: its title and button in place, the box on the screen,
// the bar only when the message scrolls, and the wheel turned far past either end stops at it.
TEST_F(TipsWindowTest, OddMessagesKeepTheBoxWhole) {
    struct Case {
        const char* what;
        std::string msg;
        bool scrolls;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"only a new line", "\n", false},
        {"a word under hundreds of new lines", Repeat("\n", 300) + "完", true},
        {"a hundred kilobytes", Repeat("存档没能写入，游戏每分钟会再试一次。", 2000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& root = Show(c.msg);
        const Rect box = ScreenRect(*root.Find("Panel"));
        EXPECT_GE(box.y, 0);
        EXPECT_LE(Top(box), 1280);
        EXPECT_LE(box.h, TipsWindow::kMaxPanelHeight + kEps);
        Node* msg = root.Find("Panel/Msg");
        const Rect view = ScreenRect(*msg);
        EXPECT_FALSE(view.Overlaps(ScreenRect(*root.Find("Panel/Title"))));
        EXPECT_FALSE(view.Overlaps(ScreenRect(*root.Find("Panel/EnterBtn"))));
        EXPECT_EQ(root.Find("Panel/ScrollBar")->ActiveSelf(), c.scrolls);
        auto* list = msg->GetComponent<ScrollList>();
        const Vec2 middle{view.x + view.w / 2, view.y + view.h / 2};
        Engine::Get().ScrollWheel(middle, 5);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
        for (int turn = 0; turn < 20; ++turn) Engine::Get().ScrollWheel(middle, -1000);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScrollPosition());
        Run(0.5);
        EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScrollPosition()) << "it stays there";
        WindowManager::Instance().CloseWindow(WindowType::TipsWindow);
    }
}

// A second message in the same open box sizes the box anew and starts at its first line.
// A line or two reads well centred under the title; a paragraph is read from a straight left
// edge, and the next short message is centred again.
TEST_F(TipsWindowTest, AParagraphIsSetFromTheLeftAndAShortMessageCentred) {
    struct Case {
        const char* what;
        std::string msg;
        HAlign align;
    };
    const Case cases[] = {
        {"one line", "短消息", HAlign::Center},
        {"two lines", Repeat("两行的消息。", 4), HAlign::Center},
        {"a paragraph", Repeat("很长的一条消息。", 12), HAlign::Left},
        {"short again", "短消息", HAlign::Center},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& root = Show(c.msg);
        auto* label = root.Find("Panel/Msg")->GetComponentInChildren<Label>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->hAlign, c.align);
    }
}

TEST_F(TipsWindowTest, ANewMessageInTheOpenBoxStartsAtItsTop) {
    Node& root = Show(Repeat("很长的一条消息。", 120));
    auto* list = root.Find("Panel/Msg")->GetComponent<ScrollList>();
    ASSERT_NE(list, nullptr);
    list->SetNormalizedPosition(1);
    WindowManager::Instance().ShowTips("提示", "短消息");
    Run(0.1);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_FLOAT_EQ(list->MaxScrollPosition(), 0);
    EXPECT_LT(root.Find("Panel")->RectSize().y, TipsWindow::kMaxPanelHeight / 2);
}

// A message that scrolls says so: a bar beside it whose thumb is as long as the share of the
// message in view and moves from the top of its track to the bottom as the message scrolls.
// A message that fits shows no bar.
TEST_F(TipsWindowTest, AScrollingMessageShowsWhereItIs) {
    Node& root = Show(Repeat("存档没能写入，游戏每分钟会再试一次。", 40));
    auto* list = root.Find("Panel/Msg")->GetComponent<ScrollList>();
    Node* bar = root.Find("Panel/ScrollBar");
    ASSERT_NE(bar, nullptr);
    Node* thumb = bar->Find("Thumb");
    ASSERT_NE(thumb, nullptr);
    ASSERT_TRUE(bar->ActiveInHierarchy());
    const Rect track = ScreenRect(*bar);
    const Rect view = ScreenRect(*root.Find("Panel/Msg"));
    EXPECT_NEAR(track.y, view.y, kEps);
    EXPECT_NEAR(Top(track), Top(view), kEps);
    EXPECT_GT(track.x, Right(view)) << "beside the message, not over it";
    EXPECT_LE(Right(track), Right(ScreenRect(*root.Find("Panel"))));
    const float share = list->ViewportSize() / list->ContentSize();
    for (const float at : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(at);
        list->SetNormalizedPosition(at);
        const Rect knob = ScreenRect(*thumb);
        EXPECT_NEAR(knob.h, track.h * share, kEps);
        EXPECT_NEAR(Top(track) - Top(knob), (track.h - knob.h) * at, kEps);
    }

    WindowManager::Instance().ShowTips("提示", "体力不足");
    Run(0.1);
    EXPECT_FALSE(bar->ActiveInHierarchy());
}

// The box and the banners share the notice layer; the box's dim mask never hides a banner,
// whether the banner came just before the box opened or while it was open.
TEST_F(TipsWindowTest, BannersStayOverTheBox) {
    CommonUI::Instance().ShowBannerTips("金币不足");
    Run(0.1);
    Node& root = Show("体力不足");
    CommonUI::Instance().ShowBannerTips("暂时连不上服务器，请检查网络", BannerKind::Error);
    Run(0.1);
    const auto banners = CommonUI::Banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0]->Message(), "金币不足") << "the banners keep their order";
    for (BannerTipWindow* banner : banners) {
        SCOPED_TRACE(banner->Message());
        EXPECT_EQ(banner->GetNode().Parent(), root.Parent());
        EXPECT_GT(banner->GetNode().SiblingIndex(), root.SiblingIndex());
    }
}

// Over the box, four stacked banners of three lines leave the confirm button of the smallest
// box in the clear as they show and rise.
TEST_F(TipsWindowTest, StackedBannersLeaveTheConfirmButtonClear) {
    Node& root = Show("体力不足");
    const Rect button = ScreenRect(*root.Find("Panel/EnterBtn"));
    for (int i = 0; i < 4; ++i)
        CommonUI::Instance().ShowBannerTips(Repeat("字", 60), BannerKind::Error);
    for (double t = 0; t < 2.5; t += kFrame) {
        Engine::Get().Step(kFrame);
        for (BannerTipWindow* banner : CommonUI::Banners()) {
            const Rect pill = ScreenRect(banner->GetNode());
            ASSERT_FALSE(banner->GetNode().WorldOpacity() > 0.01f && pill.Overlaps(button))
                << Describe(pill) << " over the button at " << Describe(button);
        }
    }
}

}  // namespace
}  // namespace quistel::test
