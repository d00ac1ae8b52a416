/*
 * Follows nodes through an ObjectPool: Get builds one with the factory registered for its name or
 * hands out a parked one, and Recycle switches it off and parks it. The fixture counts factory
 * calls in made_, which is how the tests tell a reused node from a new one. Named pools, holders
 * given by the caller and nodes from outside the pool are covered too.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ObjectPool.h"
#include "engine/TweenManager.h"
#include "platform/Log.h"

namespace quistel {
namespace {

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // Registered after the reset, since this pool is one of the engine's services. The factory
        // captures the fixture, so it must not be called once the test is over.
        Pool().RegisterFactory("BannerTip", [this] {
            ++made_;
            return Node::Create("BannerTip");
        });
    }
    void TearDown() override { Engine::Reset(); }

    static ObjectPool& Pool() { return ObjectPool::Named("MyPool"); }
    int made_ = 0;
};

TEST_F(ObjectPoolTest, RecycledItemsAreParkedAndHandedOutAgain) {
    Node* layer = Engine::Get().SceneRoot().AddChild("noticestation");
    Node* first = Pool().Get("BannerTip", layer);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), layer);
    EXPECT_TRUE(first->ActiveInHierarchy());
    first->position = {0, 141};

    EXPECT_TRUE(Pool().Recycle(*first));
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(first->Parent(), Engine::Get().PersistentRoot().Find("MyPool"));
    EXPECT_EQ(Pool().ParkedCount("BannerTip"), 1u);
    // Giving it back twice parks it once.
    EXPECT_TRUE(Pool().Recycle(*first));
    EXPECT_EQ(Pool().ParkedCount("BannerTip"), 1u);

    Node* again = Pool().Get("BannerTip", layer);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Parent(), layer);
    EXPECT_TRUE(again->ActiveInHierarchy());
    // Parking leaves the position alone, so whoever takes a node out again has to place it.
    EXPECT_EQ(again->position, (Vec2{0, 141}));
    Node* second = Pool().Get("BannerTip", layer);
    EXPECT_NE(second, first);
    // Only the first node and the second were built; the one in between came from the parked ones.
    EXPECT_EQ(made_, 2);
}

TEST_F(ObjectPoolTest, ItemsCanBeParkedUnderAGivenHolder) {
    Node* recycle = Engine::Get().SceneRoot().AddChild("recyclePool");
    Node* item = Pool().Get("BannerTip");
    EXPECT_EQ(item->Parent(), &Engine::Get().SceneRoot());
    Pool().Recycle(*item, recycle);
    EXPECT_EQ(item->Parent(), recycle);
    // Parked items that went down with their holder are replaced by new ones.
    recycle->Destroy();
    Engine::Get().Step(0.016);
    EXPECT_EQ(Pool().ParkedCount("BannerTip"), 0u);
    EXPECT_NE(Pool().Get("BannerTip"), nullptr);
    EXPECT_EQ(made_, 2);
}

TEST_F(ObjectPoolTest, ParkingEndsTheItemsTweens) {
    Node* item = Pool().Get("BannerTip");
    int calls = 0;
    auto fade = Engine::Get().Service<TweenManager>().Fade(*item, 0, 1).OnComplete([&] { ++calls; });
    Engine::Get().Step(0.5);
    Pool().Recycle(*item);
    // Parking ends the tween without completing it, so the callback must stay silent even as time
    // goes on.
    EXPECT_FALSE(fade.IsActive());
    Engine::Get().Step(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(ObjectPoolTest, NodesFromElsewhereAreDestroyedAndUnknownItemsReported) {
    Node* stray = Engine::Get().SceneRoot().AddChild("stray");
    EXPECT_FALSE(Pool().CameFromPool(*stray));
    EXPECT_FALSE(Pool().Recycle(*stray));
    // Recycle has given the node up: a false result means the caller must not go on using it.
    EXPECT_TRUE(stray->IsDestroyed());

    ScopedLogCapture log;
    EXPECT_EQ(Pool().Get("GoldIcon"), nullptr);
    EXPECT_TRUE(log.Contains("Pool \"MyPool\" has no item \"GoldIcon\""));
}

TEST_F(ObjectPoolTest, NamedPoolsAreSeparate) {
    EXPECT_EQ(&ObjectPool::Named("MyPool"), &ObjectPool::Main());
    EXPECT_EQ(&ObjectPool::Named("MyPool"), &Engine::Get().Service<ObjectPool>());
    ObjectPool& other = ObjectPool::Named("Effects");
    EXPECT_NE(&other, &Pool());
    EXPECT_FALSE(other.HasFactory("BannerTip"));
    Node* item = Pool().Get("BannerTip");
    EXPECT_FALSE(other.CameFromPool(*item));
    EXPECT_TRUE(Pool().CameFromPool(*item));
}

}  // namespace
}  // namespace quistel
