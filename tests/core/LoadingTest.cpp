/*
 * Drives the loading screen frame by frame through the engine and checks its bar, its label and
 * the scene it ends in. The fixture registers a small loading scene and two destinations, and
 * starts from a reset engine with the stored scene names cleared. With no next scene named,
 * loading must lead to "Lobby"; the button there must lead through the loading screen to "Story".
 * Steps of a sixtieth of a second stand for frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JumpToGameCore.h"
#include "core/Loading.h"
#include "core/RunTimeData.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"

namespace quistel {
namespace {

// A loading scene with its bar and label, and two plain scenes it can lead to.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // These names live outside the engine, so Engine::Reset() is not relied on to clear them;
        // a name left by an earlier test would change where loading leads.
        RunTimeData::Instance().SceneData.NextScenes.clear();
        RunTimeData::Instance().SceneData.CurScene.clear();
        auto& scenes = Engine::Get().Service<SceneManager>();
        // The function runs when the scene is built, not when it is registered, so it is what
        // fills in the two widget pointers.
        scenes.Register("Loading", [this](Node& root) {
            auto* bar = root.AddChild("Bar");
            slider_ = bar->AddComponent<Slider>();
            label_ = bar->AddChild("sliderProgessTxt")->AddComponent<Label>("0 %");
            root.AddComponent<Loading>();
        });
        scenes.Register("Lobby", [](Node& root) {
            auto* jump = root.AddChild("GoToBlindDate");
            jump->size = {200, 100};
            jump->AddComponent<Button>();
            root.AddComponent<JumpToGameCore>();
        });
        scenes.Register("Story", [](Node&) {});
    }

    SceneManager& Scenes() { return Engine::Get().Service<SceneManager>(); }

    // Null until the "Loading" scene has been built. Both widgets belong to that scene, so they
    // are read only while it is current.
    Slider* slider_ = nullptr;
    Label* label_ = nullptr;
};

TEST_F(LoadingTest, TheBarCountsOnePercentAFrameAndSwitchesAtAHundred) {
    Scenes().LoadScene("Loading");
    std::vector<int> shown;
    // The limit of 200 frames ends the loop if the switch never comes, and the assertion after it
    // then fails.
    for (int frame = 0; frame < 200 && Scenes().CurrentSceneName() == "Loading"; ++frame) {
        Engine::Get().Step(1.0 / 60);
        // The step may just have switched scenes, so the name is checked again before the bar is
        // read. Adding 0.5 rounds to the nearest percent, as a float such as 0.29 times 100 may
        // fall slightly below 29.
        if (Scenes().CurrentSceneName() == "Loading") shown.push_back(static_cast<int>(slider_->Value() * 100 + 0.5f));
    }
    ASSERT_EQ(Scenes().CurrentSceneName(), "Lobby");
    ASSERT_FALSE(shown.empty());
    // The full bar must be seen for at least one frame before the scene changes.
    EXPECT_EQ(shown.back(), 100);
    // A value may stay the same for several frames, but it may not leap forward by two or more.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1) << "frame " << i;
    EXPECT_GE(shown.size(), 100u);
    EXPECT_EQ(RunTimeData::Instance().SceneData.CurScene, "Lobby");
    EXPECT_EQ(RunTimeData::Instance().SceneData.NextScenes, "");
}

TEST_F(LoadingTest, TheLabelShowsThePercentage) {
    Scenes().LoadScene("Loading");
    // At no more than one percent a frame, 50 frames cannot fill the bar, so the loading scene is
    // still there when its widgets are read.
    for (int i = 0; i < 50; ++i) Engine::Get().Step(1.0 / 60);
    EXPECT_EQ(label_->Text(), std::to_string(static_cast<int>(slider_->Value() * 100 + 0.5f)) + " %");
}

TEST_F(LoadingTest, TheJumpButtonGoesThroughTheLoadingScreenToItsOwnScene) {
    Scenes().LoadScene("Lobby");
    Engine::Get().Step(1.0 / 60);
    ASSERT_TRUE(Engine::Get().TapNode(*Engine::Get().SceneRoot().Find("GoToBlindDate")));
    // No step is run after the tap: the loading screen must already be the current scene.
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    for (int i = 0; i < 200 && Scenes().CurrentSceneName() == "Loading"; ++i) Engine::Get().Step(1.0 / 60);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Story");
}

}  // namespace
}  // namespace quistel
