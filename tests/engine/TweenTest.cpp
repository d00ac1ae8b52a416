/*
 * Exercises tweens and sequences through the engine's own frame loop: tweens are made through
 * TweenManager, set up by chained calls on a handle, and moved on by Engine::Step. The tests cover
 * values over time, eases, delays, loops, the order of events in a sequence, and the ways a tween
 * can end: completion, Kill, destruction of a node it animates, or an engine reset. Handles
 * outlive what they refer to, so many tests keep using one after its tween is gone. Times are
 * chosen so that expected values can be worked out by hand, mostly with the linear ease.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ease.h"
#include "engine/Engine.h"
#include "engine/TweenManager.h"
#include "platform/Log.h"

namespace quistel {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // Looked up on each call and not kept, because a reset in the middle of a test would leave a
    // stored reference pointing at the old manager.
    TweenManager& Tweens() { return Engine::Get().Service<TweenManager>(); }
    Node& MakeNode(const std::string& name = "target") { return *Engine::Get().SceneRoot().AddChild(name); }
    static void Run(double seconds, double dt = 0.05) {
        // Rounded and not cut off: 0.6 / 0.05 comes out just below 12 in floating point, and
        // truncation would lose a frame.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Engine::Get().Step(dt);
    }
};

TEST_F(TweenTest, MoveLandsExactlyOnItsEndAndCompletesOnce) {
    Node& node = MakeNode();
    node.position = {10, 20};
    int completions = 0;
    auto tween = Tweens().Move(node, {110, -80}, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++completions; });

    Run(0.5, 0.1);
    // Half of the way: 10 + 0.5 * 100 = 60 and 20 - 0.5 * 100 = -30.
    EXPECT_NEAR(node.position.x, 60, 1e-3);
    EXPECT_NEAR(node.position.y, -30, 1e-3);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);

    // Ten steps of 0.1 s add up to a hair under one second; that is still the end.
    Run(0.5, 0.1);
    EXPECT_EQ(node.position, (Vec2{110, -80}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());

    // Another second past the end must neither move the node nor complete the tween again.
    Run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node.position, (Vec2{110, -80}));
}

TEST_F(TweenTest, EachKindOfTweenDrivesItsOwnProperty) {
    Node& node = MakeNode();
    node.position = {0, 0};
    // Four tweens run on one node at the same time, which works because each writes a property of
    // its own; MoveX also leaves y alone.
    Tweens().Fade(node, 0.25f, 1).SetEase(Ease::Linear);
    Tweens().Scale(node, 3.0f, 1).SetEase(Ease::Linear);
    Tweens().Rotate(node, 90, 1).SetEase(Ease::Linear);
    Tweens().MoveX(node, 50, 1).SetEase(Ease::Linear);
    Run(0.5);
    // Opacity starts at 1, so half-way to 0.25 is 1 - 0.375 = 0.625; the scale goes from 1 to 3
    // and passes 2.
    EXPECT_NEAR(node.opacity, 0.625f, 1e-4);
    EXPECT_NEAR(node.scale.x, 2.0f, 1e-4);
    EXPECT_NEAR(node.scale.y, 2.0f, 1e-4);
    EXPECT_NEAR(node.rotation, 45.0f, 1e-3);
    EXPECT_NEAR(node.position.x, 25.0f, 1e-3);
    Run(0.5);
    EXPECT_FLOAT_EQ(node.opacity, 0.25f);
    EXPECT_EQ(node.scale, (Vec2{3, 3}));
    EXPECT_FLOAT_EQ(node.rotation, 90.0f);
    EXPECT_EQ(node.position, (Vec2{50, 0}));
}

TEST_F(TweenTest, FadeStaysWithinVisibleRangeWhenTheEaseOvershoots) {
    Node& node = MakeNode();
    node.opacity = 0;
    Tweens().Fade(node, 1, 1).SetEase(Ease::OutBack);
    // OutBack passes its end value before it settles, so the limit has to be checked after every
    // frame; the final value alone would not show it.
    for (int i = 0; i < 20; ++i) {
        Engine::Get().Step(0.05);
        EXPECT_LE(node.opacity, 1.0f);
        EXPECT_GE(node.opacity, 0.0f);
    }
}

TEST_F(TweenTest, MoveWorldReachesTheWorldPointUnderAMovedParent) {
    Node& parent = MakeNode("parent");
    parent.position = {200, 300};
    Node* child = parent.AddChild("child");
    // The target is a world point while the node stores a position relative to its parent, so the
    // parent's offset of (200, 300) has to be taken out on the way.
    Tweens().MoveWorld(*child, {500, 700}, 0.5);
    Run(0.5);
    EXPECT_NEAR(child->WorldPosition().x, 500, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 700, 1e-3);
}

TEST_F(TweenTest, EasingShapesTheMiddleOfTheTween) {
    struct Case {
        Ease ease;
        float below;
        float above;
    };
    // The bounds are x positions on a move from 0 to 100, so they read as percentages of the eased
    // value.
    const Case cases[] = {
        {Ease::Linear, 49.99f, 50.01f},
        {Ease::OutQuad, 70.0f, 80.0f},  // 0.75 at half time
        {Ease::InQuad, 20.0f, 30.0f},   // 0.25
        {Ease::InOutSine, 49.9f, 50.1f},
        {Ease::OutBack, 100.0f, 120.0f},  // past the end before settling
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        // Starts each ease with an empty scene and a new manager, so no node or tween from the
        // previous case is left.
        Engine::Reset();
        Node& node = MakeNode();
        Tweens().MoveX(node, 100, 1).SetEase(c.ease);
        // OutBack is sampled a little later, at a moment when it stands past 100.
        Run(c.ease == Ease::OutBack ? 0.6 : 0.5);
        EXPECT_GT(node.position.x, c.below);
        EXPECT_LT(node.position.x, c.above);
        Run(1);
        EXPECT_FLOAT_EQ(node.position.x, 100);
    }
}

TEST_F(TweenTest, EveryEaseStartsAtZeroEndsAtOneAndIsNamedBothWays) {
    // Walks the numeric values, so it relies on the enum running without gaps from Linear to
    // InOutBounce. An ease added outside that range would not be tested.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        const auto name = EaseName(ease);
        SCOPED_TRACE(std::string(name));
        EXPECT_EQ(EaseFromName(name), ease);
        EXPECT_FLOAT_EQ(EaseValue(ease, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(ease, 1), 1);
        // Just before the end the curve must already be close to 1. This catches a formula that
        // misses its end and is only corrected at exactly 1.
        EXPECT_NEAR(EaseValue(ease, 0.999f), 1.0f, 0.05f);
    }
    // Names are matched with their case, and an unknown one gives no value instead of a default
    // ease.
    EXPECT_EQ(EaseFromName("outquad"), std::nullopt);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingOnTheNextTick) {
    // Makes its tween from inside Update, so that it is born in the middle of a frame; the flag
    // keeps it to a single tween.
    struct Starter : Component {
        Node* target = nullptr;
        bool made = false;
        void Update(double) override {
            if (made) return;
            made = true;
            Engine::Get().Service<TweenManager>().MoveX(*target, 100, 1).SetEase(Ease::Linear);
        }
    };
    Node& node = MakeNode();
    MakeNode("driver").AddComponent<Starter>()->target = &node;
    Engine::Get().Step(0.25);  // the starter makes the tween in this frame
    // The 0.25 s of the frame that made the tween are not counted. Otherwise x would be 25
    // already, and 50 after the next step.
    EXPECT_FLOAT_EQ(node.position.x, 0);
    Engine::Get().Step(0.25);
    EXPECT_NEAR(node.position.x, 25, 1e-3);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    Node& node = MakeNode();
    Tweens().MoveX(node, 100, 1).SetDelay(0.5).SetEase(Ease::Linear);
    Run(0.25);
    node.position.x = 60;  // moved by someone else before the tween began
    Run(0.25);
    // The delay has just run out and the tween begins from the 60 it finds now, not from the 0 at
    // its creation.
    EXPECT_FLOAT_EQ(node.position.x, 60);
    Run(0.5);
    // Half of the remaining 40 is added to 60.
    EXPECT_NEAR(node.position.x, 80, 1e-3);
    Run(0.5);
    EXPECT_FLOAT_EQ(node.position.x, 100);
}

TEST_F(TweenTest, SequenceRunsMoveIntervalCallbackAndFadeInOrderAndTime) {
    Node& node = MakeNode();
    std::vector<std::string> events;
    double callbackAt = -1, completeAt = -1;
    auto seq = Tweens().Sequence(&node);
    // The timeline is: move from 0 to 1, wait until 1.5, callback at 1.5, fade from 1.5 to 2. Each
    // Append starts where the sequence ended so far, which is how the duration comes to 2.
    seq.Append(Tweens().MoveY(node, 65, 1).SetEase(Ease::Linear).OnComplete([&] { events.push_back("moved"); }))
        .AppendInterval(0.5)
        .AppendCallback([&] {
            events.push_back("callback");
            callbackAt = Engine::Get().Time();
        })
        .Append(Tweens().Fade(node, 0, 0.5).SetEase(Ease::Linear).OnComplete([&] { events.push_back("faded"); }))
        .OnComplete([&] {
            events.push_back("sequence");
            completeAt = Engine::Get().Time();
        });
    EXPECT_DOUBLE_EQ(seq.Duration(), 2.0);

    Run(0.5);
    EXPECT_NEAR(node.position.y, 32.5f, 1e-3);
    EXPECT_FLOAT_EQ(node.opacity, 1);
    Run(0.75);  // 1.25: moved, waiting in the interval
    EXPECT_FLOAT_EQ(node.position.y, 65);
    EXPECT_FLOAT_EQ(node.opacity, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"moved"}));
    Run(0.5);  // 1.75: half-way through the fade
    // The callback fires in the frame that reaches 1.5 s, not when the interval begins or when the
    // fade ends.
    EXPECT_NEAR(callbackAt, 1.5, 1e-6);
    EXPECT_NEAR(node.opacity, 0.5f, 1e-3);
    Run(0.5);
    EXPECT_NEAR(completeAt, 2.0, 1e-6);
    EXPECT_FLOAT_EQ(node.opacity, 0);
    // The completion of the last part comes before that of the sequence around it.
    EXPECT_EQ(events, (std::vector<std::string>{"moved", "callback", "faded", "sequence"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, OneLongFrameStillRunsTheSequenceInOrder) {
    Node& node = MakeNode();
    std::vector<std::string> events;
    Tweens()
        .Sequence(&node)
        .Append(Tweens().MoveX(node, 10, 1).OnComplete([&] { events.push_back("first"); }))
        .AppendCallback([&] { events.push_back("between"); })
        // The second move starts from where the first one ended.
        .Append(Tweens().MoveX(node, 30, 1).OnStart([&] {
            events.push_back("second@" + std::to_string(static_cast<int>(node.position.x)));
        }))
        .Join(Tweens().Scale(node, 2.0f, 0.5))
        .OnComplete([&] { events.push_back("done"); });
    // One step of 10 s covers the whole sequence. The parts must still be played one after
    // another, or the second move would read its start value before the first had reached 10.
    Engine::Get().Step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "between", "second@10", "done"}));
    EXPECT_FLOAT_EQ(node.position.x, 30);
    EXPECT_EQ(node.scale, (Vec2{2, 2}));
}

TEST_F(TweenTest, ASequenceCanHoldAnotherSequence) {
    Node& node = MakeNode();
    std::vector<std::string> events;
    // Adds the engine time in hundredths of a second to the tag, rounded, so 0.75 s gives
    // "inner@75".
    auto stamp = [&](const char* tag) {
        events.push_back(tag + std::to_string(std::lround(Engine::Get().Time() * 100)));
    };
    auto inner = Tweens().Sequence(&node);
    inner.Append(Tweens().MoveX(node, 10, 0.5).SetEase(Ease::Linear)).AppendCallback([&] { stamp("inner@"); });
    auto outer = Tweens().Sequence(&node);
    outer.AppendInterval(0.25).Append(inner).AppendCallback([&] { stamp("outer@"); });
    // 0.25 of waiting plus the 0.5 of the inner sequence; callbacks take no time.
    EXPECT_DOUBLE_EQ(outer.Duration(), 0.75);
    // Only the outer sequence plays on its own.
    EXPECT_EQ(Tweens().ActiveCount(), 1u);
    Run(0.5);
    // At 0.5 s the inner sequence has played for 0.25 s, half of its move to 10.
    EXPECT_NEAR(node.position.x, 5, 1e-3);
    Run(0.25);
    EXPECT_FLOAT_EQ(node.position.x, 10);
    // Both callbacks fall on the same moment, and the inner one goes first because it lies earlier
    // in the order.
    EXPECT_EQ(events, (std::vector<std::string>{"inner@75", "outer@75"}));
}

TEST_F(TweenTest, KillBeforeTheEndStopsWithoutCallbacks) {
    Node& node = MakeNode();
    int calls = 0;
    auto tween = Tweens().MoveX(node, 100, 1).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    auto seq = Tweens().Sequence(&node);
    seq.AppendInterval(0.5).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
    Run(0.25);
    tween.Kill();
    seq.Kill();
    // A plain kill leaves the node where it is, neither at the end nor back at the start, so this
    // position must still hold two seconds later.
    const float frozen = node.position.x;
    Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node.position.x, frozen);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsWhatLayOnTheWay) {
    Node& node = MakeNode();
    std::vector<std::string> events;
    auto seq = Tweens().Sequence(&node);
    seq.Append(Tweens().MoveX(node, 100, 1))
        .AppendCallback([&] { events.push_back("callback"); })
        .Append(Tweens().Fade(node, 0, 1))
        .OnComplete([&] { events.push_back("complete"); });
    Run(0.2);
    // At 0.2 s even the first move is unfinished. Completing runs the callback that lies ahead and
    // takes the fade to its end, though it had not begun.
    seq.Kill(true);
    EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FLOAT_EQ(node.position.x, 100);
    EXPECT_FLOAT_EQ(node.opacity, 0);
    // The sequence is over, so killing it again must add no events.
    seq.Kill(true);
    Run(2);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenTest, KillCalledFromTheTweensOwnCallbackIsSafe) {
    Node& node = MakeNode();
    int updates = 0, completions = 0;
    // Declared on its own so that the callback can capture it; it is assigned before the first
    // frame calls that callback.
    TweenHandle tween;
    tween = Tweens()
                .MoveX(node, 100, 1)
                .SetEase(Ease::Linear)
                .OnUpdate([&] {
                    // Ends the tween while it is being updated. The test for exactly 2 lets this
                    // happen once, even if completing were to raise another update.
                    if (++updates == 2) tween.Kill(true);
                })
                .OnComplete([&] { ++completions; });
    Run(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(node.position.x, 100);
    Run(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DestroyingTheTargetEndsItsTweensWithoutCallbacks) {
    Node& node = MakeNode();
    Node& other = MakeNode("other");
    int calls = 0;
    auto move = Tweens().MoveX(node, 100, 1).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
    // A sequence held by another node still dies with a node it animates.
    auto seq = Tweens().Sequence(&other);
    // The sequence belongs to "other", but one of its parts fades "node", and that is enough to
    // bind it to the life of both.
    seq.Append(Tweens().Fade(node, 0, 1)).AppendCallback([&] { ++calls; }).OnComplete([&] { ++calls; });
    Run(0.25);
    // The update callback has been counting until now; from here on any call would come from a
    // tween of a destroyed node.
    calls = 0;
    node.Destroy();
    // The tweens end at the moment of Destroy, with no frame in between, so none of them can write
    // to the node once it is freed.
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    Run(2);  // frees the node at the end of the first frame
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    // Completing a dead tween does nothing, although the node it would have moved to its end no
    // longer exists.
    move.Kill(true);
    seq.Kill(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ACallbackThatDestroysItsOwnerStopsTheRestOfTheSequence) {
    Node& node = MakeNode();
    int later = 0;
    // The first callback lies at time 0, so the node is destroyed as soon as the sequence begins.
    // Everything behind it adds to "later", which has to stay 0.
    Tweens()
        .Sequence(&node)
        .AppendCallback([&] { node.Destroy(); })
        .Append(Tweens().MoveX(node, 100, 1).OnStart([&] { ++later; }))
        .AppendCallback([&] { ++later; })
        .OnComplete([&] { ++later; });
    Run(2);
    EXPECT_EQ(later, 0);
}

TEST_F(TweenTest, KillOfEndsEveryTweenOfThatNodeOnly) {
    Node& a = MakeNode("a");
    Node& b = MakeNode("b");
    auto own = Tweens().MoveX(a, 100, 1);
    // Made without an owner, so the fade inside is the only thing that ties it to "a". KillOf has
    // to look into sequences and then end the whole of one.
    auto seq = Tweens().Sequence();
    seq.Append(Tweens().Fade(a, 0, 1));
    auto untouched = Tweens().MoveX(b, 100, 1);
    EXPECT_TRUE(Tweens().IsTweening(a));
    Tweens().KillOf(a);
    EXPECT_FALSE(own.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_TRUE(untouched.IsActive());
    EXPECT_FALSE(Tweens().IsTweening(a));
    Run(1);
    // Killed before any frame was stepped, so it never moved, while the tween of "b" runs its full
    // second.
    EXPECT_FLOAT_EQ(a.position.x, 0);
    EXPECT_FLOAT_EQ(b.position.x, 100);
}

TEST_F(TweenTest, RestartLoopsPlayEachRoundFromTheStart) {
    Node& node = MakeNode();
    int rounds = 0, completions = 0;
    Tweens()
        .MoveX(node, 100, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnStepComplete([&] { ++rounds; })
        .OnComplete([&] { ++completions; });
    Run(1.5);
    // 1.5 s is half-way through the second round, which starts from 0 again and not from 100.
    EXPECT_NEAR(node.position.x, 50, 1e-3);
    EXPECT_EQ(rounds, 1);
    Run(1.5);
    EXPECT_FLOAT_EQ(node.position.x, 100);
    // The last round raises OnComplete in place of OnStepComplete, so three rounds count as two
    // steps and one completion.
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForth) {
    Node& node = MakeNode();
    int completions = 0;
    // Two loops here mean one way out and one way back, with a single completion after both.
    Tweens().MoveX(node, 100, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Run(1);
    EXPECT_FLOAT_EQ(node.position.x, 100);
    Run(0.25);
    // A quarter of the way back: 100 - 25 = 75.
    EXPECT_NEAR(node.position.x, 75, 1e-3);
    Run(0.75);
    EXPECT_FLOAT_EQ(node.position.x, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ForeverLoopsUntilKilledAndCompletingEndsTheRound) {
    Node& node = MakeNode();
    int completions = 0;
    auto tween = Tweens().Rotate(node, 360, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completions; });
    // A hundred full rounds and a quarter of the next, over 2005 steps. 360 * 0.25 = 90 holds only
    // if the time left over at the end of each round is carried on and rounding does not build up.
    Run(100.25);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_NEAR(node.rotation, 90, 0.01);
    tween.Kill(true);
    // An endless tween has no last round, so completing it means finishing the current one, at
    // 360.
    EXPECT_FLOAT_EQ(node.rotation, 360);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceLoopsReplayTheirCallbacksAndStartValues) {
    Node& node = MakeNode();
    std::vector<float> seen;
    Tweens()
        .Sequence(&node)
        .Append(Tweens().MoveX(node, 10, 0.5).SetEase(Ease::Linear))
        .AppendCallback([&] { seen.push_back(node.position.x); })
        .Append(Tweens().MoveX(node, 30, 0.5).SetEase(Ease::Linear))
        .SetLoops(3);
    Run(1.25);
    // The second round begins again from the very start.
    EXPECT_NEAR(node.position.x, 5, 1e-3);
    Run(2);
    // The callback sees 10 in every round, so each replay runs the first move again before it and
    // does not leave x at 30 from the round before.
    EXPECT_EQ(seen, (std::vector<float>{10, 10, 10}));
    EXPECT_FLOAT_EQ(node.position.x, 30);
}

TEST_F(TweenTest, YoyoSequenceComesBackToItsStart) {
    Node& node = MakeNode();
    int callbacks = 0;
    Tweens()
        .Sequence(&node)
        .Append(Tweens().MoveX(node, 100, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5, [&] { ++callbacks; })
        .SetLoops(2, LoopType::Yoyo);
    Run(1.5);
    // At 1.5 s the sequence is half-way back, so its parts are played in reverse and the move runs
    // from 100 to 0.
    EXPECT_NEAR(node.position.x, 50, 1e-3);
    Run(0.5);
    EXPECT_FLOAT_EQ(node.position.x, 0);
    EXPECT_EQ(callbacks, 2);  // crossed going out and coming back
}

TEST_F(TweenTest, PathPassesThroughItsPointsAndEndsOnTheLast) {
    Node& node = MakeNode();
    node.position = {0, 0};
    // The node's own position is the first point of the path; the list holds only the points still
    // to be reached.
    Tweens().Path(node, {{100, 0}, {100, 100}}, 1).SetEase(Ease::Linear);
    float closest = 1e9f;
    bool curved = false;
    for (int i = 0; i < 100; ++i) {
        Engine::Get().Step(0.01);
        Vec2 p = node.position;
        // Frames sample the curve at separate moments and need not hit the corner point (100, 0)
        // exactly, so the smallest distance is kept and allowed to be just under 2.
        closest = std::min(closest, std::hypot(p.x - 100, p.y));
        // A straight corner would keep y at 0 until x reaches 100.
        if (p.x < 95 && std::abs(p.y) > 1) curved = true;
    }
    EXPECT_LT(closest, 2.0f);
    EXPECT_TRUE(curved);
    EXPECT_EQ(node.position, (Vec2{100, 100}));
}

TEST_F(TweenTest, ValueTweenFeedsItsCallbackAndWorksAsATimer) {
    std::vector<float> values;
    bool done = false;
    // This tween has no node; it hands each value to the callback, so nothing but its own end, a
    // kill or a reset would stop it.
    Tweens().Value(0, 10, 0.2, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear).OnComplete([&] {
        done = true;
    });
    Run(0.2);
    // Four frames of 0.05 s give 2.5, 5, 7.5 and 10. Creating the tween does not report the start
    // value, or there would be five.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[1], 5, 1e-3);
    EXPECT_FLOAT_EQ(values.back(), 10);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheEngineIsReset) {
    Node& node = MakeNode();
    int calls = 0;
    auto tween = Tweens().MoveX(node, 100, 1).OnComplete([&] { ++calls; });
    auto seq = Tweens().Sequence(&node);
    // Takes the manager and the node away while both handles are still held.
    Engine::Reset();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(seq.IsActive());
    tween.Kill(true);
    // Appending one dead handle to another is ignored, and the callback is not kept for later, as
    // the run below shows.
    seq.Append(tween).AppendCallback([&] { ++calls; });
    Run(2);
    EXPECT_EQ(calls, 0);
    // A handle that never had a tween answers like one whose tween is gone.
    EXPECT_EQ(TweenHandle{}.Duration(), 0);
}

TEST_F(TweenTest, ASequenceThatHasBegunTakesNoMoreTweens) {
    ScopedLogCapture log;
    Node& node = MakeNode();
    auto seq = Tweens().Sequence(&node);
    seq.AppendInterval(1);
    // A single frame is enough to count as begun, and from then on the timeline is fixed.
    Run(0.1);
    auto late = Tweens().MoveX(node, 100, 0.5);
    seq.Append(late);
    EXPECT_TRUE(log.Contains("Tween: a sequence that has begun playing cannot take another tween"));
    // The refused tween plays on its own.
    Run(0.5);
    EXPECT_FLOAT_EQ(node.position.x, 100);
    // Still just the interval: the refused tween added nothing to the length.
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);
}

}  // namespace
}  // namespace quistel
