/*
 * Switches between small registered scenes and checks what becomes of the old root, the persistent
 * root and the progress of an asynchronous load. LoadScene builds and switches at once, while
 * LoadSceneAsync returns an operation that moves on with each Step and waits for
 * allowSceneActivation before it switches. gEnabled counts Marker components being enabled, which
 * shows whether a scene was only built or really brought in. Failures must leave the current scene
 * standing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "platform/Log.h"

namespace quistel {
namespace {

int gEnabled = 0;

struct Marker : Component {
    void OnEnable() override { ++gEnabled; }
};

// Lets the load switch from inside a frame, as the loading screen does.
struct Releaser : Component {
    std::shared_ptr<AsyncOperation> op;
    std::uint64_t releaseInFrame = 0;
    void Update(double) override {
        if (Engine::Get().FrameCount() == releaseInFrame) op->allowSceneActivation = true;
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        gEnabled = 0;
        Scenes().Register("Loading", [](Node& root) { root.AddChild("Bar"); });
        Scenes().Register("Lobby", [](Node& root) { root.AddChild("House")->AddComponent<Marker>(); });
    }
    void TearDown() override { Engine::Reset(); }

    SceneManager& Scenes() { return Engine::Get().Service<SceneManager>(); }
    static Node& Root() { return Engine::Get().SceneRoot(); }
};

TEST_F(SceneManagerTest, LoadSceneSwitchesNowAndKeepsThePersistentRoot) {
    auto* keeper = Engine::Get().PersistentRoot().AddChild("Keeper");
    ASSERT_TRUE(Scenes().LoadScene("Loading"));
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    EXPECT_EQ(Root().Name(), "Loading");
    // A weak pointer watches the old root without keeping it alive; the root may live until the
    // next Step but not beyond.
    std::weak_ptr<Node> oldRoot = Root().SharedFromThis();

    ASSERT_TRUE(Scenes().LoadScene("Lobby"));
    EXPECT_EQ(Scenes().CurrentSceneName(), "Lobby");
    EXPECT_NE(Root().Find("House"), nullptr);
    EXPECT_EQ(Root().Find("Bar"), nullptr);
    EXPECT_EQ(gEnabled, 1);
    Engine::Get().Step(0.016);
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_EQ(Engine::Get().PersistentRoot().Find("Keeper"), keeper);
}

TEST_F(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(Scenes().LoadScene("Loading"));
    auto* keeper = Engine::Get().PersistentRoot().AddChild("Keeper");
    auto op = Scenes().LoadSceneAsync("Lobby");
    // Set before the first Step, as a load that is allowed to activate switches by itself.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->progress, 0);

    float last = 0;
    for (int i = 0; i < SceneManager::kLoadFrames; ++i) {
        Engine::Get().Step(0.016);
        // Progress must rise in every loading frame, not only arrive at 0.9 in the end.
        EXPECT_GT(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    for (int i = 0; i < 60; ++i) Engine::Get().Step(0.016);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    // Built but not switched in: nothing of the new scene is enabled yet.
    EXPECT_EQ(gEnabled, 0);

    auto* releaser = Root().AddComponent<Releaser>();
    releaser->op = op;
    // This is the count that the next Step's updates will see, so permission is given in the
    // middle of that frame.
    releaser->releaseInFrame = Engine::Get().FrameCount() + 1;
    Engine::Get().Step(0.016);
    EXPECT_TRUE(op->allowSceneActivation);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    // Permission given during an update takes effect one frame later, so the old scene is still
    // current at the end of the frame in which it was given.
    Engine::Get().Step(0.016);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Lobby");
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(gEnabled, 1);
    EXPECT_EQ(Engine::Get().PersistentRoot().Find("Keeper"), keeper);
}

TEST_F(SceneManagerTest, AsyncLoadWithActivationAllowedSwitchesByItself) {
    auto op = Scenes().LoadSceneAsync("Lobby");
    // The limit of 10 frames turns a load that does not finish into a failed check rather than an
    // endless loop.
    for (int i = 0; i < 10 && !op->isDone; ++i) Engine::Get().Step(0.016);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Lobby");
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndChangeNothing) {
    ASSERT_TRUE(Scenes().LoadScene("Loading"));
    Node* before = &Root();
    ScopedLogCapture log;
    EXPECT_FALSE(Scenes().LoadScene("Nowhere"));
    auto op = Scenes().LoadSceneAsync("Nowhere");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->failed);
    for (int i = 0; i < 10; ++i) Engine::Get().Step(0.016);
    // A failed load does not become done, so code that waits on isDone has to look at failed as
    // well.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(&Root(), before);
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    EXPECT_TRUE(log.Contains("Scene \"Nowhere\" is not registered"));
}

TEST_F(SceneManagerTest, ABuilderThatFailsLeavesTheCurrentSceneInPlace) {
    Scenes().Register("Broken", [](Node& root) {
        // The marker is added before the throw, so gEnabled staying 0 shows that the half-built
        // scene was not enabled.
        root.AddChild("Half")->AddComponent<Marker>();
        throw std::runtime_error("template missing");
    });
    ASSERT_TRUE(Scenes().LoadScene("Loading"));
    ScopedLogCapture log;
    EXPECT_FALSE(Scenes().LoadScene("Broken"));
    EXPECT_EQ(Scenes().CurrentSceneName(), "Loading");
    EXPECT_NE(Root().Find("Bar"), nullptr);
    EXPECT_EQ(gEnabled, 0);
    EXPECT_TRUE(log.Contains("Scene \"Broken\" could not be built: template missing"));
}

}  // namespace
}  // namespace quistel
