#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Toggle.h"
#include "support/ScreenRect.h"
#include "support/TestEnvironment.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"
#include "ui/UIRoot.h"

namespace quistel::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// Something on a screen the player has to see to use: a field, a button, a tab, or a text
// that names a document to open.
struct Control {
    std::string path;
    Rect rect;
};

bool IsControl(const Node& node) {
    if (node.GetComponent<Button>() || node.GetComponent<InputField>() ||
        node.GetComponent<Toggle>())
        return true;
    const auto* label = node.GetComponent<Label>();
    return label != nullptr && label->Text().find("《") != std::string::npos;
}

// Every control of the tree, shown or not yet shown: a hidden one may come up while a banner
// is on screen.
void Collect(const Node& node, std::vector<Control>& out) {
    if (IsControl(node)) out.push_back({node.Path(), ScreenRect(node)});
    for (const Node* child : node.Children()) Collect(*child, out);
}

std::string Wide(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "字";
    return text;
}

// The screens from which a banner can come, as their templates lay them out on the 720 x 1280
// screen, with the banners of the notice layer over them.
class BannerPlacementTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        UIRoot::Init();
        screen_ = Template::Instantiate(GetParam());
        ASSERT_NE(screen_, nullptr) << GetParam();
        UIRoot::GetWorkStation().AddChild(screen_);
        Engine::Get().Step(kFrame);
        Collect(*screen_, controls_);
        ASSERT_FALSE(controls_.empty());
    }
    void TearDown() override { Engine::Reset(); }

    // Runs `seconds` of frames; on each, every banner that shows at all must clear every control.
    void RunAndCheck(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            Engine::Get().Step(kFrame);
            for (BannerTipWindow* banner : CommonUI::Banners()) {
                if (banner->GetNode().WorldOpacity() <= 0.01f) continue;
                const Rect pill = ScreenRect(banner->GetNode());
                for (const Control& control : controls_)
                    if (pill.Overlaps(control.rect))
                        ADD_FAILURE()
                            << "banner \"" << banner->Message() << "\" at " << Describe(pill)
                            << " covers " << control.path << " at " << Describe(control.rect);
                if (HasFailure()) return;
            }
        }
    }

    std::shared_ptr<Node> screen_;
    std::vector<Control> controls_;
    TestEnvironment env_;
};

TEST_P(BannerPlacementTest, ABannerCoversNoFieldButtonOrLinkAsItShowsAndRises) {
    CommonUI::Instance().ShowBannerTips("登入成功");
    RunAndCheck(2.5);
}

TEST_P(BannerPlacementTest, FourStackedBannersOfUpToThreeLinesCoverNoFieldButtonOrLink) {
    const std::string texts[] = {Wide(60), "暂时连不上服务器，请检查网络", Wide(30), Wide(60)};
    for (const std::string& text : texts) {
        CommonUI::Instance().ShowBannerTips(text, BannerKind::Error);
        RunAndCheck(0.1);
    }
    RunAndCheck(2.5);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerPlacementTest,
                         ::testing::Values("JoinUsWin", "ChooseWayWin", "EnterGameWin",
                                           "RealNameWin", "ChapterWindow", "LevelWindow",
                                           "ChatWindow", "LobbyWindow", "WatchAdWindow",
                                           "SaveConflictWin"),
                         [](const auto& screen) { return std::string(screen.param); });

}  // namespace
}  // namespace quistel::test
