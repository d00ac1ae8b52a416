#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ObjectPool.h"
#include "engine/ResourceLoader.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "support/ScreenRect.h"
#include "support/TestEnvironment.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/GoldCoinTipWindow.h"
#include "ui/UICurrencyCollect.h"
#include "ui/UIRoot.h"

namespace quistel::test {
namespace {

constexpr double kDt = 0.01;
constexpr float kEps = 1e-3f;

// A text of `count` wide characters.
std::string Wide(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "字";
    return text;
}

// The notices on a fresh engine, stepped by hand in frames of 10 ms.
class CommonUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        UIRoot::Init();
    }
    void TearDown() override { Engine::Reset(); }

    CommonUI& Ui() { return CommonUI::Instance(); }

    // Runs frames until `seconds` more of game time have passed.
    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kDt);
    }
    // Runs whole frames until the engine clock reads `t` (seconds since the reset).
    void RunTo(double t) {
        while (Engine::Get().Time() < t - 1e-6) Engine::Get().Step(kDt);
    }

    static BannerTipWindow* Newest() {
        auto banners = CommonUI::Banners();
        return banners.empty() ? nullptr : banners.back();
    }
    static int Readable() {
        int n = 0;
        for (auto* b : CommonUI::Banners()) n += b->GetNode().opacity > 0.05f ? 1 : 0;
        return n;
    }
    static bool Parked(const Node& node) {
        return !node.ActiveSelf() && node.Parent() == &UIRoot::GetRecyclePool();
    }

    TestEnvironment env_;
};

TEST_F(CommonUITest, BannerFadesInStaysAndFadesOutOnTheClock) {
    ScopedLogCapture log;
    Ui().ShowBannerTips("金币不足");
    Node& node = Newest()->GetNode();
    EXPECT_EQ(node.Parent(), &UIRoot::GetNoticeStation());
    EXPECT_FLOAT_EQ(node.opacity, 0);

    RunTo(0.1);
    EXPECT_GT(node.opacity, 0.5f);
    EXPECT_LT(node.opacity, 1.0f);
    // Alone on the layer it stays 0.3 s longer than asked: 0.2 in, 0.3 + 0.8 stay.
    RunTo(0.2);
    EXPECT_NEAR(node.opacity, 1, kEps);
    RunTo(1.29);
    EXPECT_NEAR(node.opacity, 1, kEps);
    RunTo(1.4);
    EXPECT_LT(node.opacity, 0.99f);
    EXPECT_GT(node.opacity, 0.5f);
    RunTo(2.09);
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_FALSE(log.Contains("动画完成"));
    RunTo(2.11);
    EXPECT_TRUE(Parked(node));
    EXPECT_TRUE(log.Contains("动画完成"));
    EXPECT_TRUE(CommonUI::Banners().empty());
}

// How long a banner stays fully shown depends on how many were there when it came.
TEST_F(CommonUITest, ExtraStayUnlessExactlyOneBannerWasShowing) {
    struct Case {
        int before;
        double fullUntil;  // after its own start: 0.2 in + stay
    };
    for (const Case c : {Case{0, 1.3}, Case{1, 1.0}, Case{2, 1.3}, Case{3, 1.3}}) {
        SCOPED_TRACE(c.before);
        Engine::Reset();
        UIRoot::Init();
        for (int i = 0; i < c.before; ++i) {
            Ui().ShowBannerTips("旧的");
            Run(0.05);
        }
        Ui().ShowBannerTips("新的");
        Node& node = Newest()->GetNode();
        const double start = Engine::Get().Time();
        RunTo(start + c.fullUntil - 0.02);
        EXPECT_NEAR(node.opacity, 1, kEps);
        RunTo(start + c.fullUntil + 0.1);
        EXPECT_LT(node.opacity, 0.99f);
    }
}

TEST_F(CommonUITest, FiveQuickBannersStackFourReadableAndRiseWithoutOverlap) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        Ui().ShowBannerTips("第" + std::to_string(i + 1) + "条");
        nodes.push_back(&Newest()->GetNode());
        // Shorter than a rise, so the rises overlap.
        Run(0.05);
    }
    EXPECT_EQ(CommonUI::Banners().size(), 5u);
    // 0.25 s after the fifth arrived the oldest has faded; it is still there, and still counted.
    Run(0.25);
    EXPECT_NEAR(nodes[0]->opacity, 0, kEps);
    EXPECT_TRUE(nodes[0]->ActiveSelf());
    EXPECT_EQ(Readable(), 4);
    // Every banner rose by 141 for each newer one: nobody lands on anybody.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(nodes[i]->position.y,
                    CommonUI::kBannerTopY + 141.0f * static_cast<float>(4 - i), kEps);
        EXPECT_NEAR(nodes[i]->position.x, 0, kEps);
    }
    // A sixth pushes out the two oldest (n - 3 = 2); four stay readable.
    Ui().ShowBannerTips("第6条");
    Run(0.3);
    EXPECT_NEAR(nodes[1]->opacity, 0, kEps);
    EXPECT_EQ(Readable(), 4);
    EXPECT_NEAR(nodes[4]->position.y, CommonUI::kBannerTopY + 141, kEps);
}

// Every kind starts at the same place; the two looks differ in fill, border and text.
TEST_F(CommonUITest, BannerKindsHaveTheirPlaceAndLook) {
    struct Case {
        const char* item;
        BannerKind kind;
    };
    const Case cases[] = {{CommonUI::kBannerTipWindow, BannerKind::Notice},
                          {CommonUI::kBannerTipWindow, BannerKind::Error},
                          {CommonUI::kBannerTip, BannerKind::Notice},
                          {CommonUI::kShareImgTipWin, BannerKind::Notice}};
    struct Look {
        Color fill, border, text;
    };
    Look looks[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.kind == BannerKind::Error ? " error" : " notice"));
        Engine::Reset();
        UIRoot::Init();
        const std::string item = c.item;
        if (item == CommonUI::kBannerTipWindow) Ui().ShowBannerTips("提示", c.kind);
        if (item == CommonUI::kBannerTip) Ui().BannerTip("提示");
        if (item == CommonUI::kShareImgTipWin) Ui().ShowShareImgTips("提示");
        BannerTipWindow* banner = Newest();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->GetNode().Name(), item);
        EXPECT_NEAR(banner->GetNode().position.y, CommonUI::kBannerTopY, kEps);
        EXPECT_EQ(banner->Kind(), c.kind);
        EXPECT_STREQ(banner->BackgroundName(),
                     c.kind == BannerKind::Error ? "common_di9" : "common_di8");
        EXPECT_EQ(banner->Message(), "提示");
        EXPECT_FLOAT_EQ(banner->MoveY(), 141);
        const Image& pill = *banner->GetNode().GetComponent<Image>();
        EXPECT_GT(pill.borderWidth, 0);
        // Opaque, so no text of the screen beneath shows through among the banner's words.
        EXPECT_EQ(pill.color.a, 255);
        looks[c.kind == BannerKind::Error ? 1 : 0] = {pill.color, pill.borderColor,
                                                      banner->msg->color};
    }
    EXPECT_NE(looks[0].fill, looks[1].fill);
    EXPECT_NE(looks[0].border, looks[1].border);
    EXPECT_NE(looks[0].text, looks[1].text);
}

// Once a kind's picture is shipped it replaces the drawn box, but the text keeps the kind's
// colour, also on a pill the pool hands back after the other kind used it.
TEST_F(CommonUITest, ABannerWithItsPictureKeepsItsKindsTextColour) {
    Color text[2];
    for (const BannerKind kind : {BannerKind::Notice, BannerKind::Error}) {
        Engine::Reset();
        UIRoot::Init();
        Ui().ShowBannerTips("提示", kind);
        text[kind == BannerKind::Error ? 1 : 0] = Newest()->msg->color;
    }
    const std::filesystem::path art = std::filesystem::temp_directory_path() /
                                      ("quistel-banner-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(art);
    std::filesystem::copy_file(
        std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "common" / "common_icon2.png",
        art / "common_di9.png", std::filesystem::copy_options::overwrite_existing);
    ResourceLoader::Get().SetGroupDir(BannerTipWindow::kPictureGroup, art);
    Engine::Reset();
    UIRoot::Init();
    for (const BannerKind kind : {BannerKind::Notice, BannerKind::Error, BannerKind::Notice}) {
        SCOPED_TRACE(kind == BannerKind::Error ? "error" : "notice");
        Ui().ShowBannerTips("提示", kind);
        BannerTipWindow* banner = Newest();
        const Image& pill = *banner->GetNode().GetComponent<Image>();
        EXPECT_EQ(pill.picture, kind == BannerKind::Error ? "common_di9" : "");
        EXPECT_EQ(banner->msg->color, text[kind == BannerKind::Error ? 1 : 0]);
        Run(2.5);
    }
    ResourceLoader::Get().ClearGroupDir(BannerTipWindow::kPictureGroup);
    std::filesystem::remove_all(art);
}

// The pill holds its text: one line in the one-line pill, more lines in a taller pill, and no
// taller than three lines, which still clears the banner above it.
TEST_F(CommonUITest, BannerGrowsWithItsLinesUpToThree) {
    struct Case {
        int chars;  // 19 wide characters make a line at the banner's width
        int lines;
    };
    float heights[5] = {};
    const Case cases[] = {{4, 1}, {19, 1}, {30, 2}, {50, 3}, {200, 3}};
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.chars);
        Engine::Reset();
        UIRoot::Init();
        Ui().ShowBannerTips(Wide(c.chars));
        BannerTipWindow* banner = Newest();
        const Label& label = *banner->msg;
        const Rect pill = ScreenRect(banner->GetNode());
        const Rect box = ScreenRect(label.GetNode());
        heights[i] = pill.h;
        const auto lines = static_cast<int>(label.LinesAt(box.w).size());
        EXPECT_EQ(std::min(lines, BannerTipWindow::kMaxLines), c.lines);
        // The text's box lies inside the pill, with the pill's rounded ends clear of it.
        EXPECT_GE(box.x, pill.x + 20);
        EXPECT_LE(Right(box), Right(pill) - 20);
        EXPECT_GE(box.y, pill.y);
        EXPECT_LE(Top(box), Top(pill));
        EXPECT_GE(box.h + kEps, label.LineHeight() * static_cast<float>(c.lines));
        // It hangs from its top edge.
        EXPECT_NEAR(Top(pill), 640 + CommonUI::kBannerTopY, kEps);
        EXPECT_LT(pill.h, CommonUI::kDefaultMoveY);
    }
    EXPECT_FLOAT_EQ(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    EXPECT_LT(heights[2], heights[3]);
    EXPECT_FLOAT_EQ(heights[3], heights[4]);

    // Four three-line banners in a row stand apart once they have risen.
    Engine::Reset();
    UIRoot::Init();
    for (int i = 0; i < 4; ++i) {
        Ui().ShowBannerTips(Wide(60));
        Run(0.05);
    }
    Run(0.4);
    auto banners = CommonUI::Banners();
    ASSERT_EQ(banners.size(), 4u);
    for (std::size_t i = 0; i + 1 < banners.size(); ++i)
        EXPECT_FALSE(
            ScreenRect(banners[i]->GetNode()).Overlaps(ScreenRect(banners[i + 1]->GetNode())));
}

TEST_F(CommonUITest, FinishedBannerComesBackFromThePoolFresh) {
    // Both leave the pool taller and in the error look.
    Ui().ShowBannerTips(Wide(60), BannerKind::Error);
    Node* first = &Newest()->GetNode();
    const float oneLine = Template::Instantiate(CommonUI::kBannerTipWindow)->RectSize().y;
    Run(0.2);
    Ui().ShowBannerTips(Wide(60), BannerKind::Error);
    Run(2.5);
    EXPECT_EQ(ObjectPool::Main().ParkedCount(CommonUI::kBannerTipWindow), 2u);
    Ui().ShowBannerTips("三");
    BannerTipWindow* again = Newest();
    EXPECT_TRUE(again->GetNode().Name() == CommonUI::kBannerTipWindow);
    EXPECT_TRUE(&again->GetNode() == first || ObjectPool::Main().CameFromPool(again->GetNode()));
    EXPECT_NEAR(again->GetNode().position.y, CommonUI::kBannerTopY, kEps);
    EXPECT_FLOAT_EQ(again->GetNode().opacity, 0);
    EXPECT_EQ(again->Message(), "三");
    EXPECT_EQ(again->Kind(), BannerKind::Notice);
    EXPECT_FLOAT_EQ(again->GetNode().RectSize().y, oneLine);
    EXPECT_EQ(CommonUI::Banners().size(), 1u);
}

TEST_F(CommonUITest, GoldTipRisesFadesAndGoesBack) {
    Ui().ShowGoldTip(25);
    Node* tip = nullptr;
    for (Node* child : UIRoot::GetNoticeStation().Children())
        if (child->Name() == CommonUI::kGoldTip) tip = child;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetComponentInChildren<Label>()->Text(), "+25");
    RunTo(1.0);
    EXPECT_NEAR(tip->position.y, 50, kEps);
    EXPECT_NEAR(tip->opacity, 1, kEps);
    RunTo(1.24);
    EXPECT_LT(tip->opacity, 0.5f);
    RunTo(1.27);
    EXPECT_TRUE(Parked(*tip));
}

TEST_F(CommonUITest, QuickWorkGoldTipRisesFadesAndIsDestroyed) {
    GoldCoinTipWindow* tip = GoldCoinTipWindow::Show(UIRoot::GetNoticeStation(), "+1.20K");
    ASSERT_NE(tip, nullptr);
    auto node = tip->GetNode().SharedFromThis();
    EXPECT_EQ(node->Find("GoldText")->GetComponent<Label>()->Text(), "+1.20K");
    RunTo(1.0);
    EXPECT_NEAR(node->opacity, 1, kEps);
    RunTo(1.2);
    EXPECT_LT(node->opacity, 0.5f);
    EXPECT_FALSE(node->IsDestroyed());
    RunTo(1.26);
    EXPECT_TRUE(node->IsDestroyed());
}

TEST_F(CommonUITest, CoinsBendOutPauseAndArriveOneAfterAnother) {
    ScopedLogCapture log;
    Node& scene = Engine::Get().SceneRoot();
    Node* from = scene.AddChild("From");
    from->position = {-200, -300};
    Node* to = scene.AddChild("GoldText");
    to->position = {250, 560};
    const Vec2 start = from->WorldPosition();
    const Vec2 end = to->WorldPosition();

    Ui().SeedRandom(7);
    Ui().CurrencyCollect(*from, *to, 5, 1.0f);
    std::vector<Node*> coins;
    for (Node* child : UIRoot::GetNoticeStation().Children())
        if (child->Name() == CommonUI::kGoldIcon) coins.push_back(child);
    ASSERT_EQ(coins.size(), 5u);
    for (Node* coin : coins) EXPECT_NEAR(coin->WorldPosition().x, start.x, kEps);

    // At 0.6 s every coin is at its middle point, within 50 of the start; it waits there 0.1 s.
    RunTo(0.6);
    std::vector<Vec2> middles;
    for (Node* coin : coins) {
        const Vec2 p = coin->WorldPosition();
        EXPECT_GE(p.x - start.x, -50 - kEps);
        EXPECT_LE(p.x - start.x, 49 + kEps);
        EXPECT_GE(p.y - start.y, -50 - kEps);
        EXPECT_LE(p.y - start.y, 49 + kEps);
        middles.push_back(p);
    }
    RunTo(0.69);
    for (std::size_t i = 0; i < coins.size(); ++i)
        EXPECT_NEAR(coins[i]->WorldPosition().y, middles[i].y, kEps);

    // Coin i lands at 0.6 + 0.1 + 0.4 + i x 0.05 s; the last at 1.3 s.
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        const double lands = 1.1 + 0.05 * static_cast<double>(i);
        RunTo(lands - 0.02);
        EXPECT_TRUE(coins[i]->ActiveSelf());
        EXPECT_GT(std::abs(coins[i]->WorldPosition().y - end.y), 1.0f);
        RunTo(lands + 0.01);
        EXPECT_TRUE(Parked(*coins[i]));
    }
    const auto texts = log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "动画完成"), 5);
}

TEST_F(CommonUITest, ParticleFlightIsNotRestartedByASecondCall) {
    Node& scene = Engine::Get().SceneRoot();
    Node* canvas = scene.AddChild(Engine::MakeScreenNode("Effect"));
    Node* particle = canvas->AddChild("Effect_ShenJi_fei");
    particle->SetActive(false);
    Node* house = scene.AddChild("Sofa");
    house->position = {-100, -100};
    Node* target = scene.AddChild("BookBtn");
    target->position = {200, 400};

    Ui().FurnitureParticleGroup(*house, *target);
    EXPECT_TRUE(particle->ActiveSelf());
    RunTo(0.2);
    house->position = {0, -50};
    Ui().FurnitureParticleGroup(*house, *target);
    EXPECT_NEAR(particle->WorldPosition().x, house->WorldPosition().x, kEps);
    // The first flight keeps its clock: it waited 0.4 s from the first call and lands at 1.4 s.
    RunTo(1.39);
    EXPECT_TRUE(particle->ActiveSelf());
    RunTo(1.41);
    EXPECT_FALSE(particle->ActiveSelf());
    EXPECT_NEAR(particle->WorldPosition().y, target->WorldPosition().y, kEps);
}

// The mask is held by each caller that shows it: a second show must not leave the first mask
// behind (blocking input for good), and the screen frees only when the last holder hides it.
TEST_F(CommonUITest, InputMaskBlocksTapsUntilItsLastHolderLetsGo) {
    Node* button = UIRoot::GetWorkStation().AddChild("Btn");
    button->size = {200, 80};
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    auto tap = [&] {
        Engine::Get().TapNode(*button);
        Engine::Get().Step(kDt);
    };

    tap();
    EXPECT_EQ(clicks, 1);

    Ui().ShowMaskUI();
    Ui().ShowMaskUI();
    Engine::Get().Step(kDt);
    int masks = 0;
    for (Node* child : UIRoot::GetNoticeStation().Children())
        masks += child->Name() == CommonUI::kMaskWin && child->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(masks, 1);
    tap();
    EXPECT_EQ(clicks, 1);

    Ui().HideMaskUI();
    EXPECT_TRUE(Ui().MaskShown());
    tap();
    EXPECT_EQ(clicks, 1);

    Ui().HideMaskUI();
    EXPECT_FALSE(Ui().MaskShown());
    tap();
    EXPECT_EQ(clicks, 2);

    // A stray hide does not bank a free pass for the next show.
    Ui().HideMaskUI();
    EXPECT_EQ(Ui().MaskOwners(), 0);
    Ui().ShowMaskUI();
    EXPECT_TRUE(Ui().MaskShown());
    tap();
    EXPECT_EQ(clicks, 2);
    Ui().HideMaskUI();
    tap();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(ObjectPool::Main().ParkedCount(CommonUI::kMaskWin), 1u);
}

TEST_F(CommonUITest, MissingTemplateShowsNothingAndKeepsGoing) {
    const auto empty = MakeTempDir("quistel-no-ui");
    ResourceLoader::Get().SetGroupDir("ui", empty);
    Template::ClearCache();
    ScopedLogCapture log;
    Ui().ShowBannerTips("无模板");
    Ui().ShowGoldTip(3);
    Ui().ShowMaskUI();
    Run(0.1);
    EXPECT_TRUE(CommonUI::Banners().empty());
    EXPECT_FALSE(Ui().MaskShown());
    Ui().HideMaskUI();
    EXPECT_EQ(Ui().MaskOwners(), 0);
    ResourceLoader::Get().ClearGroupDir("ui");
    std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace quistel::test
