/*
 * Pins down how long two kinds of single component live. A MonoSingleton is made on first use, on
 * one node under the persistent root that these types share, and lasts until the engine is reset.
 * A CommonIns is published through a static pointer that follows the activity of its node. The
 * fixture resets the engine around each test, so no instance carries over.
 */
#include <gtest/gtest.h>

#include "engine/CommonIns.h"
#include "engine/Engine.h"
#include "engine/MonoSingleton.h"
#include "engine/SceneManager.h"

namespace quistel {
namespace {

class Clockwork : public MonoSingleton<Clockwork> {
public:
    int ticks = 0;
    void Update(double) override { ++ticks; }
};

class Notices : public MonoSingleton<Notices> {};

class Badge : public CommonIns<Badge> {};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(SingletonTest, MonoSingletonsShareOneHolderThatOutlivesSceneChanges) {
    EXPECT_FALSE(Clockwork::HasInstance());
    Clockwork& clock = Clockwork::Instance();
    Notices& notices = Notices::Instance();
    EXPECT_TRUE(Clockwork::HasInstance());
    EXPECT_EQ(&Clockwork::Instance(), &clock);

    Node* holder = Engine::Get().PersistentRoot().Find("MonoSingletonObject");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(&clock.GetNode(), holder);
    EXPECT_EQ(&notices.GetNode(), holder);
    // One component per singleton type; the repeated Instance() call added no third.
    EXPECT_EQ(holder->Components().size(), 2u);

    auto& scenes = Engine::Get().Service<SceneManager>();
    scenes.Register("A", [](Node&) {});
    scenes.Register("B", [](Node&) {});
    scenes.LoadScene("A");
    Engine::Get().Step(0.016);
    scenes.LoadScene("B");
    Engine::Get().Step(0.016);
    EXPECT_EQ(&Clockwork::Instance(), &clock);
    // Two steps give two ticks across both scenes, so the instance was neither rebuilt nor updated
    // twice in a frame.
    EXPECT_EQ(clock.ticks, 2);
    EXPECT_EQ(holder->Components().size(), 2u);
}

TEST_F(SingletonTest, AResetEngineGetsAFreshInstance) {
    // 41 marks the old instance, so reading 0 later proves a new object even if it landed at the
    // same address.
    Clockwork::Instance().ticks = 41;
    Engine::Reset();
    EXPECT_FALSE(Clockwork::HasInstance());
    Clockwork& fresh = Clockwork::Instance();
    EXPECT_EQ(fresh.ticks, 0);
    EXPECT_EQ(&fresh.GetNode(), Engine::Get().PersistentRoot().Find("MonoSingletonObject"));
}

TEST_F(SingletonTest, CommonInsIsSetExactlyWhileShown) {
    Node* node = Engine::Get().SceneRoot().AddChild("badge");
    EXPECT_EQ(Badge::Ins, nullptr);
    Badge* badge = node->AddComponent<Badge>();
    EXPECT_EQ(Badge::Ins, badge);
    node->SetActive(false);
    EXPECT_EQ(Badge::Ins, nullptr);
    node->SetActive(true);
    EXPECT_EQ(Badge::Ins, badge);

    // Hiding an older one leaves the newer one in place.
    Node* other = Engine::Get().SceneRoot().AddChild("other");
    // The pointer passes to the newest one shown, so hiding the older may clear it only if it
    // still points to that older one.
    Badge* newer = other->AddComponent<Badge>();
    node->SetActive(false);
    EXPECT_EQ(Badge::Ins, newer);
    other->Destroy();
    EXPECT_EQ(Badge::Ins, nullptr);
}

}  // namespace
}  // namespace quistel
