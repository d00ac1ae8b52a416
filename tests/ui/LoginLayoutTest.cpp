#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/TextMeasurer.h"
#include "support/ScreenRect.h"
#include "support/TestEnvironment.h"
#include "ui/UIRoot.h"

namespace quistel::test {
namespace {

constexpr double kFrame = 1.0 / 60;

// The login screen's own words at the bottom, the health notice and the version, stay in the
// clear below every login dialog on the 720 x 1280 screen.
class LoginLayoutTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        Engine::Reset();
        Template::ClearCache();
        TextMeasurer::Install(std::make_shared<FixedTextMeasurer>());
        UIRoot::Init();
        login_ = Template::Instantiate("LoginUI");
        dialog_ = Template::Instantiate(GetParam());
        ASSERT_NE(login_, nullptr);
        ASSERT_NE(dialog_, nullptr);
        UIRoot::GetWorkStation().AddChild(login_);
        UIRoot::GetWorkStation().AddChild(dialog_);
        Engine::Get().Step(kFrame);
    }
    void TearDown() override { Engine::Reset(); }

    std::shared_ptr<Node> login_;
    std::shared_ptr<Node> dialog_;
    TestEnvironment env_;
};

TEST_P(LoginLayoutTest, TheDialogsPanelLeavesTheHealthNoticeAndTheVersionClear) {
    Node* panel = dialog_->Find("Panel");
    ASSERT_NE(panel, nullptr);
    const Rect box = ScreenRect(*panel);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(Top(box), 1280);
    EXPECT_GE(box.x, 0);
    EXPECT_LE(Right(box), 720);
    for (const char* path : {"Version", "HealthTip/Heading", "HealthTip/Text"}) {
        Node* words = login_->Find(path);
        ASSERT_NE(words, nullptr) << path;
        const Rect line = ScreenRect(*words);
        EXPECT_FALSE(box.Overlaps(line)) << GetParam() << " panel at " << Describe(box)
                                         << " covers " << path << " at " << Describe(line);
        EXPECT_GE(line.y, 0) << path;
    }
}

// A dialog may lie over the login screen's title art, but its edge never runs through a line of
// it: each line is wholly under the panel or wholly clear of it.
TEST_P(LoginLayoutTest, TheDialogsPanelCutsNoLineOfTheLoginScreenInTwo) {
    const Rect box = ScreenRect(*dialog_->Find("Panel"));
    for (const char* path : {"TitleArt/Title", "TitleArt/Subtitle", "TitleArt/Dots", "Tip"}) {
        Node* words = login_->Find(path);
        ASSERT_NE(words, nullptr) << path;
        const Rect line = ScreenRect(*words);
        const bool inside = line.x >= box.x && Right(line) <= Right(box) && line.y >= box.y &&
                            Top(line) <= Top(box);
        EXPECT_TRUE(inside || !box.Overlaps(line)) << GetParam() << " panel at " << Describe(box)
                                                   << " cuts " << path << " at " << Describe(line);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LoginLayoutTest,
                         ::testing::Values("JoinUsWin", "ChooseWayWin", "EnterGameWin",
                                           "RealNameWin"),
                         [](const auto& dialog) { return std::string(dialog.param); });

}  // namespace
}  // namespace quistel::test
