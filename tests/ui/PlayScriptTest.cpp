/*
 * Feeds short scripts to PlayScript and checks its return value, its error text and what the taps
 * did to a small node tree. The fixture rebuilds the tree on a fresh engine for each test, and Run
 * returns 0 when every line passed and 1 when one failed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "ui/PlayScript.h"

namespace quistel {
namespace {

// A UI root with a button and a label; the button counts its taps into the label.
class PlayScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        auto* ui = Engine::Get().SceneRoot().AddChild(Engine::MakeScreenNode("UIRoot"));
        auto* panel = ui->AddChild("Panel");
        panel->size = {400, 400};
        button_ = panel->AddChild("OkBtn");
        button_->size = {200, 80};
        auto* label = panel->AddChild("Count")->AddComponent<Label>("0");
        // The count goes up before it is written, so the label reads 1 after the first tap and 2
        // after the second.
        button_->AddComponent<Button>()->AddListener([this, label] { label->SetText(std::to_string(++taps_)); });
    }

    int Run(const std::string& text) {
        // Emptied first, so that err_ holds the messages of the latest script alone; the table of
        // failing scripts calls Run several times on one fixture.
        out_.str("");
        err_.str("");
        PlayScript script(PlayScript::Options{});
        return script.RunText(text, "test.script", out_, err_);
    }

    Node* button_ = nullptr;
    int taps_ = 0;
    std::ostringstream out_, err_;
};

TEST_F(PlayScriptTest, TapsAndChecksTexts) {
    EXPECT_EQ(Run("# two taps\ntap Panel/OkBtn\ntap Panel/OkBtn\nexpect-text Panel/Count 2\n"), 0) << err_.str();
    EXPECT_EQ(taps_, 2);
}

TEST_F(PlayScriptTest, AFailedLineNamesItsPlaceWhatWasExpectedAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* message;
    };
    // No script here taps the button with success, so the label still reads 0 in the first case.
    // That case fails on its second line, hence the 2 after the script's name.
    const Case cases[] = {
        {"wait 1\nexpect-text Panel/Count 5\n", "test.script:2: expect-text Panel/Count 5\n  expected text \"5\", found \"0\""},
        {"tap Panel/Nope\n", "no node \"Panel/Nope\" below"},
        {"wait soon\n", "expected a number of seconds, found \"soon\""},
        {"dance\n", "unknown command \"dance\""},
        {"expect-inactive Panel/OkBtn\n", "expected \"Panel/OkBtn\" inactive or hidden, found it shown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.script), 1) << c.script;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    }
}

TEST_F(PlayScriptTest, WhatIsDrawnOnTopTakesTheTap) {
    // Added after Panel under the same parent and as large as the screen, the mask covers the
    // button. It has an Image but no Button: being drawn there is enough to take the tap.
    auto* cover = Engine::Get().SceneRoot().Find("UIRoot")->AddChild("Mask");
    cover->size = {720, 1280};
    cover->AddComponent<Image>();
    EXPECT_EQ(Run("tap Panel/OkBtn\n"), 1);
    EXPECT_NE(err_.str().find("\"Scene/UIRoot/Mask\" on top of it"), std::string::npos) << err_.str();
    EXPECT_EQ(taps_, 0);
}

TEST_F(PlayScriptTest, WaitRunsVirtualTimeQuicklyAndLaterCommandsCanBeAdded) {
    int fired = 0;
    Engine::Get().GetScheduler().After(900, [&] { ++fired; });
    // A command returns nothing when it passes and its message when it fails. The count is
    // captured by reference, so each use reads it as it stands then: 0 after 899 seconds, 1 once
    // the further second reaches the 900 of the timer.
    PlayScript::RegisterCommand("expect-fired", [&](const std::string& args) -> std::optional<std::string> {
        if (std::to_string(fired) != args) return "expected " + args + ", found " + std::to_string(fired);
        return std::nullopt;
    });
    EXPECT_EQ(Run("wait 899\nexpect-fired 0\nwait 1\nexpect-fired 1\n"), 0) << err_.str();
}

}  // namespace
}  // namespace quistel
