/*
 * Flies one coin along two straight legs with a pause between them. SetFlyParam sets the leg times
 * that InitAnimation reads, so it has to run first to affect a flight. InitAnimation picks the
 * bend point and queues the whole flight as one sequence, whose last step releases the node.
 */
#include "ui/UICurrencyCollect.h"

#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

// A total of 2 gives t1 = 1.2 and t2 = 0.8; the pause and the finish delay come on top.
void UICurrencyCollect::SetFlyParam(float mTime) {
    t1 = kFirstLeg * mTime;
    t2 = kSecondLeg * mTime;
}

void UICurrencyCollect::InitAnimation(Vec2 targetPosFinal, float delayFinish,
                                      std::mt19937& random) {
    Node& node = GetNode();
    node.opacity = 1;
    targetPos = targetPosFinal;
    _startPos1 = node.WorldPosition();
    node.SetAsLastSibling();
    // Raising the coin only orders it among its siblings, so its parent is raised as well to draw
    // above the parent's own siblings.
    if (Node* parent = node.Parent()) parent->SetAsLastSibling();

    std::uniform_int_distribution<int> spread(kSpreadMin, kSpreadMax);
    const int a = spread(random);
    const int b = spread(random);
    _v_middle = _startPos1 + Vec2{static_cast<float>(a), static_cast<float>(b)};
    _v_end = targetPosFinal;
    _endPos = targetPosFinal;

    auto& tweens = Engine::Get().Service<TweenManager>();
    auto out = tweens.Path(node, {_v_middle}, t1, PathSpace::World);
    out.SetEase(Ease::Linear);
    // With t1 = 0.6, t2 = 0.4 and a delay of 0.3, the coin lands after 0.6 + 0.1 + 0.7 = 1.4.
    auto home =
        tweens.Path(node, {_v_end}, static_cast<double>(t2) + static_cast<double>(delayFinish),
                    PathSpace::World);
    home.SetEase(Ease::Linear);
    // The callback holds the node by reference, so the node must outlive the sequence.
    tweens.Sequence(&node).Append(out).AppendInterval(kPause).Append(home).AppendCallback([&node] {
        Log::Get().info("动画完成");
        CommonUI::ReleaseNotice(node);
    });
}

}  // namespace quistel
