/*
 * Steps the engine through a short particle effect twice and counts the ends reported by the
 * component beside it on the same node.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "house/ParticleOver.h"

namespace quistel {
namespace {

// A looping system watched by ParticleOver plays once and reports each end.
TEST(ParticleOverTest, TurnsLoopingOffAndReportsEveryEnd) {
    Engine::Reset();
    Node* node = Engine::Get().SceneRoot().AddChild("Glow");
    auto* system = node->AddComponent<ParticleEffect>();
    system->loop = true;
    system->duration = 0.5;
    auto* over = node->AddComponent<ParticleOver>();
    int ends = 0;
    over->FinishEvent = [&] { ++ends; };
    over->mIsFinish = false;
    // Forty steps of 0.02 s make 0.8 s, past the 0.5 s duration but short of a second cycle, so
    // exactly one end is due.
    for (int i = 0; i < 40; ++i) Engine::Get().Step(0.02);
    EXPECT_FALSE(system->loop);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(over->mIsFinish);
    system->Play();
    for (int i = 0; i < 40; ++i) Engine::Get().Step(0.02);
    EXPECT_EQ(ends, 2);
    Engine::Reset();
}

}  // namespace
}  // namespace quistel
