/*
 * Steps the engine through time and checks the skeleton animation and particle components: when
 * clips complete, which callbacks run, what is drawn and what is logged for bad data. The fixture
 * makes one figure with three clips of known length. Run advances in small fixed steps, and Drawn
 * collects what a frame would draw. Expected counts follow from clip length and elapsed time, with
 * a margin of about one or two frames around each end so that float rounding cannot tip the
 * result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/ParticleEffect.h"
#include "engine/SkeletonAnimation.h"
#include "platform/Log.h"

namespace quistel {
namespace {

class AnimationStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        node_ = Engine::Get().SceneRoot().AddChild("figure");
        skeleton_ = node_->AddComponent<SkeletonAnimation>();
        skeleton_->AddClip("walk", 0.5, true);
        skeleton_->AddClip("hammer", 1.0, false);
        skeleton_->AddClip("01/piantou01", 0.8, false);
    }
    // The callbacks set by the tests capture their local variables, so the figure is removed
    // before another test begins.
    void TearDown() override { Engine::Reset(); }

    static void Run(double seconds, double dt = 0.05) {
        // Rounding is needed because a quotient such as 0.95 / 0.05 may land just under 19, and
        // cutting it off would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Engine::Get().Step(dt);
    }
    static std::vector<DrawCommand> Drawn() {
        DrawList list;
        Engine::Get().Render(list);
        return list.Commands();
    }

    Node* node_ = nullptr;
    SkeletonAnimation* skeleton_ = nullptr;
};

TEST_F(AnimationStandInTest, ANonLoopingClipCompletesOnceAfterItsDuration) {
    int own = 0, general = 0;
    skeleton_->onComplete = [&](SkeletonAnimation::TrackEntry& e) {
        EXPECT_EQ(e.animation, "hammer");
        ++general;
    };
    auto entry = skeleton_->SetAnimation(0, "hammer", false);
    ASSERT_NE(entry, nullptr);
    // A track entry has its own callback beside the component's general one. Both must run, once
    // each, for a single completion.
    entry->onComplete = [&](SkeletonAnimation::TrackEntry&) { ++own; };
    // The clip lasts 1.0 second, so nothing may have ended at 0.95; the next 0.1 carries it past
    // the end.
    Run(0.95);
    EXPECT_EQ(own, 0);
    Run(0.1);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(general, 1);
    Run(3);
    EXPECT_EQ(own, 1);
    // A finished clip stays current on its track until another replaces it.
    EXPECT_EQ(skeleton_->CurrentAnimation(0), "hammer");
}

TEST_F(AnimationStandInTest, ALoopingClipCompletesEveryRound) {
    int rounds = 0;
    skeleton_->SetAnimation(0, "walk", true)->onComplete = [&](SkeletonAnimation::TrackEntry&) { ++rounds; };
    // Rounds of 0.5 seconds end at 0.5, 1.0 and 1.5, so 1.6 seconds hold three of them.
    Run(1.6);
    EXPECT_EQ(rounds, 3);
}

TEST_F(AnimationStandInTest, QueuedClipsFollowAndCallbacksMayQueueAgain) {
    // As a visitor does: replay the clip from its own completion a fixed number of times.
    int plays = 0;
    skeleton_->onComplete = [&](SkeletonAnimation::TrackEntry& e) {
        // The name is compared first, so the counter grows only when this clip ends. The
        // completions numbered 1 and 2 start it again and the third does not, which takes 3 x 0.8
        // = 2.4 of the 5 seconds.
        if (e.animation == "01/piantou01" && ++plays < 3) skeleton_->SetAnimation(0, "01/piantou01", false);
    };
    skeleton_->SetAnimation(0, "01/piantou01", false);
    Run(5);
    EXPECT_EQ(plays, 3);

    skeleton_->SetAnimation(0, "hammer", false);
    // AddAnimation queues the clip behind the current one, whereas SetAnimation replaces what is
    // playing. The switch is expected between 0.9 and 1.1 seconds, around the end of "hammer".
    skeleton_->AddAnimation(0, "walk", true);
    Run(0.9);
    EXPECT_EQ(skeleton_->CurrentAnimation(0), "hammer");
    Run(0.2);
    EXPECT_EQ(skeleton_->CurrentAnimation(0), "walk");
}

TEST_F(AnimationStandInTest, ItDrawsThePictureOfTheCurrentClip) {
    // Before a clip has been set there is no picture to show, so the list is empty.
    EXPECT_TRUE(Drawn().empty());
    skeleton_->SetAnimation(0, "walk", true);
    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, DrawCommand::Kind::Picture);
    EXPECT_EQ(drawn[0].group, "spine");
    EXPECT_EQ(drawn[0].name, "walk");
}

TEST_F(AnimationStandInTest, UnknownClipsAndBrokenClipDataAreReported) {
    skeleton_->SetAnimation(0, "walk", true);
    ScopedLogCapture log;
    // An unknown name yields null and leaves the running clip alone, so callers must test the
    // result before setting a callback on it.
    EXPECT_EQ(skeleton_->SetAnimation(0, "fly", false), nullptr);
    EXPECT_EQ(skeleton_->CurrentAnimation(0), "walk");
    EXPECT_TRUE(log.Contains("Skeleton animation \"fly\" not found"));

    // The second entry has no name and a text for its duration. It is reported as clip 1, counting
    // from 0, and makes the call return false, but the good entry before it is still added.
    auto clips = nlohmann::json::parse(R"([{"name": "idle", "duration": 2, "loop": true}, {"duration": "x"}])");
    EXPECT_FALSE(skeleton_->LoadClips(clips));
    ASSERT_NE(skeleton_->FindClip("idle"), nullptr);
    EXPECT_TRUE(skeleton_->FindClip("idle")->loop);
    EXPECT_TRUE(log.Contains("Skeleton clip 1 is not a {name, duration, loop} entry"));
    // The clips must come as an array, so even an empty object is refused.
    EXPECT_FALSE(skeleton_->LoadClips(nlohmann::json::object()));
}

TEST_F(AnimationStandInTest, DestroyingTheFigureInACallbackIsSafe) {
    int later = 0;
    skeleton_->SetAnimation(0, "walk", true)->onComplete = [&](SkeletonAnimation::TrackEntry&) {
        node_->Destroy();
    };
    // The general callback would follow the entry's own one. Once that has destroyed the figure,
    // it must not be reached.
    skeleton_->onComplete = [&](SkeletonAnimation::TrackEntry&) { ++later; };
    Engine::Get().Step(0.05);
    // Five seconds in one step span ten rounds of the clip, so the component must stop working
    // through them as soon as its node is gone.
    Engine::Get().Step(5);
    EXPECT_EQ(later, 0);
}

TEST_F(AnimationStandInTest, ParticlesEndAfterTheirDurationAndDrawWhilePlaying) {
    Node* effect = Engine::Get().SceneRoot().AddChild("Effect_ShenJi");
    auto* particles = effect->AddComponent<ParticleEffect>();
    particles->duration = 0.5;
    int ends = 0;
    particles->onEnd = [&] { ++ends; };
    EXPECT_TRUE(particles->IsPlaying());  // plays when enabled
    // The effect lasts 0.5 seconds: it still plays and draws at 0.45 and has ended and vanished at
    // 0.55.
    Run(0.45);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(Drawn().empty());
    Run(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_TRUE(Drawn().empty());

    particles->Play();
    particles->Stop();
    // Stopping by hand counts as an end too and runs the callback at once, without a step.
    EXPECT_EQ(ends, 2);
    // Hiding stops it without a word; showing plays it again.
    particles->Play();
    effect->SetActive(false);
    EXPECT_FALSE(particles->IsPlaying());
    effect->SetActive(true);
    Run(1);
    // Only the replay that ran its full time adds to the count. Had hiding also reported an end,
    // the result would be 4.
    EXPECT_EQ(ends, 3);
}

}  // namespace
}  // namespace quistel
