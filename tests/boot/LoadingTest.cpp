/*
 * Runs the loading screen and the lobby's jump button in a freshly reset engine, one frame of 1/60
 * second at a time. A jump passes its target through NextScenes in the RunTimeData singleton: the
 * loading screen reads it, fills its bar, switches scene, then leaves the target empty and the
 * arrived scene in CurScene. With both names empty, as at the start of the game, the way leads to
 * the lobby. When the target fails to load the loading screen stays up, and CurScene decides
 * whether a tap goes back or tries again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "boot/JumpToGameCore.h"
#include "boot/Loading.h"
#include "core/RunTimeData.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Slider.h"
#include "platform/Log.h"

namespace quistel {
namespace {

// A loading scene with its bar and label, and two plain scenes it can lead to.
class LoadingTest : public ::testing::Test {
protected:
    // The failure test also calls this by hand before each of its cases, so it has to restore
    // everything a case may have changed, including scene builders registered under the same
    // names.
    void SetUp() override {
        Engine::Reset();
        // These names live in a singleton apart from the engine, so they are cleared separately; a
        // target left by an earlier test would send the next loading screen to the wrong scene.
        RunTimeData::Instance().SceneData.NextScenes.clear();
        RunTimeData::Instance().SceneData.CurScene.clear();
        auto& scenes = Engine::Get().Service<SceneManager>();
        // The builder runs on each load of the scene, which points slider_, label_ and tip_ at the
        // newly built widgets.
        scenes.Register("Loading", [this](Node& root) {
            auto* bar = root.AddChild("Bar");
            slider_ = bar->AddComponent<Slider>();
            label_ = bar->AddChild("sliderProgessTxt")->AddComponent<Label>("0 %");
            tip_ = root.AddChild("Tip")->AddComponent<Label>("正在整理你的小屋……");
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

    // Runs frames until the loading screen has gone (or long enough to know it stays).
    void RunLoading() {
        // At one percent a frame a full bar takes about 100 frames, so 200 leave ample room before
        // a stay counts as final.
        for (int i = 0; i < 200 && Scenes().CurrentSceneName() == "Loading"; ++i)
            Engine::Get().Step(1.0 / 60);
    }

    // These three point into the loading scene and may be read only while that scene is up.
    Slider* slider_ = nullptr;
    Label* label_ = nullptr;
    Label* tip_ = nullptr;
};

TEST_F(LoadingTest, TheBarCountsOnePercentAFrameAndSwitchesAtAHundred) {
    Scenes().LoadScene("Loading");
    std::vector<int> shown;
    for (int frame = 0; frame < 200 && Scenes().CurrentSceneName() == "Loading"; ++frame) {
        Engine::Get().Step(1.0 / 60);
        // The step may just have switched scenes and taken the slider along, hence the second
        // check of the name. Adding 0.5 rounds to the nearest percent, so a value slightly under
        // 0.29 counts as 29, not 28.
        if (Scenes().CurrentSceneName() == "Loading") shown.push_back(static_cast<int>(slider_->Value() * 100 + 0.5f));
    }
    ASSERT_EQ(Scenes().CurrentSceneName(), "Lobby");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 100);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1) << "frame " << i;
    EXPECT_GE(shown.size(), 100u);
    EXPECT_EQ(RunTimeData::Instance().SceneData.CurScene, "Lobby");
    EXPECT_EQ(RunTimeData::Instance().SceneData.NextScenes, "");
}

TEST_F(LoadingTest, TheLabelShowsThePercentage) {
    Scenes().LoadScene("Loading");
    // Fifty frames bring the bar to 50 percent at most, so the scene is still up and both widgets
    // can be read.
    for (int i = 0; i < 50; ++i) Engine::Get().Step(1.0 / 60);
    EXPECT_EQ(label_->Text(), std::to_string(static_cast<int>(slider_->Value() * 100 + 0.5f)) + " %");
}

TEST_F(LoadingTest, TheJumpButtonGoesThroughTheLoadingScreenToItsOwnScene) {
    Scenes().LoadScene("Lobby");
    Engine::Get().Step(1.0 / 60);
    ASSERT_TRUE(Engine::Get().TapNode(*Engine::Get().SceneRoot().Find("GoToBlindDate")));
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    for (int i = 0; i < 200 && Scenes().CurrentSceneName() == "Loading"; ++i) Engine::Get().Step(1.0 / 60);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Story");
}

// A load that fails says so on the loading screen and waits for a tap: the tap goes back to the
// scene the player came from, or at the start of the game, with nothing to go back to, tries
// the load again.
TEST_F(LoadingTest, AFailedLoadSaysSoAndATapLeadsOut) {
    struct Case {
        const char* name;
        std::function<void(SceneManager&)> arrive;
        const char* scene;
        const char* hint;
        const char* after;
    };
    const Case cases[] = {
        {"a jump to a scene that cannot be built",
         [](SceneManager& scenes) {
             scenes.Register("Story", [](Node&) { throw std::runtime_error("broken template"); });
             scenes.LoadScene("Loading");
             // Going through the loading screen to the lobby first records the lobby in CurScene,
             // which is where the later tap has to return.
             for (int i = 0; i < 200 && scenes.CurrentSceneName() != "Lobby"; ++i)
                 Engine::Get().Step(1.0 / 60);
             Engine::Get().Step(1.0 / 60);
             Engine::Get().TapNode(*Engine::Get().SceneRoot().Find("GoToBlindDate"));
         },
         "Story", "没能打开下一个画面，点击屏幕返回", "Lobby"},
        {"a jump to a scene that does not exist",
         [](SceneManager& scenes) {
             scenes.LoadScene("Lobby");
             // Both names are set by hand here in place of a button, because no button leads to a
             // scene that does not exist.
             RunTimeData::Instance().SceneData.CurScene = "Lobby";
             RunTimeData::Instance().SceneData.NextScenes = "Nowhere";
             scenes.LoadScene("Loading");
         },
         "Nowhere", "没能打开下一个画面，点击屏幕返回", "Lobby"},
        {"the lobby failing at the start of the game",
         [](SceneManager& scenes) {
             // The counter is shared so that copies of the builder count together: the first build
             // finds 1 and throws, the second finds 0 and succeeds.
             auto failures = std::make_shared<int>(1);
             scenes.Register("Lobby", [failures](Node&) {
                 if ((*failures)-- > 0) throw std::runtime_error("broken template");
             });
             scenes.LoadScene("Loading");
         },
         "Lobby", "没能打开下一个画面，点击屏幕重试", "Lobby"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new set-up the throwing Story of the first case would still be registered in
        // the next ones.
        SetUp();
        ScopedLogCapture log;
        c.arrive(Scenes());
        ASSERT_EQ(Scenes().CurrentSceneName(), "Loading");
        RunLoading();
        ASSERT_EQ(Scenes().CurrentSceneName(), "Loading");
        EXPECT_EQ(label_->Text(), "加载失败");
        EXPECT_EQ(tip_->Text(), c.hint);
        EXPECT_LT(slider_->Value(), 1.0f);
        EXPECT_TRUE(log.Contains(std::string("场景 ") + c.scene + " 加载失败"));

        ASSERT_TRUE(Engine::Get().TapNode(Engine::Get().SceneRoot()));
        // After going back this ends early; after a retry it gives the second load its frames.
        RunLoading();
        EXPECT_EQ(Scenes().CurrentSceneName(), c.after);
        EXPECT_EQ(RunTimeData::Instance().SceneData.CurScene, c.after);
        EXPECT_EQ(RunTimeData::Instance().SceneData.NextScenes, "");
    }
}

}  // namespace
}  // namespace quistel
