/*
 * Plays a line of text on a band as one tween sequence: slide in, hold, fade out. InitData and
 * NewInitData both go through Play, which finds the parts on first use, sets the text, resets the
 * band and starts the sequence. The handle is kept so that a new run or OnDestroy can stop the old
 * one.
 */
#include "story/StartCrossBand.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/LayoutRebuilder.h"

namespace quistel {

void StartCrossBand::Bind() {
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    actionNode = root.Find("ActionNode");
    // Falling back to the root keeps actionNode from being null, and Play relies on that.
    if (actionNode == nullptr) actionNode = &root;
    Node* text = actionNode->Find("Text");
    if (text == nullptr) text = root.FindDeep("Text");
    textMsg = text != nullptr ? text->GetComponent<Label>() : nullptr;
}

void StartCrossBand::InitData(const std::string& msg) {
    Play(msg, true);
}

void StartCrossBand::NewInitData(const std::string& msg) {
    Play(msg, false);
}

void StartCrossBand::Play(const std::string& msg, bool rebuild) {
    Bind();
    if (textMsg != nullptr) {
        textMsg->SetText(msg);
        if (rebuild && textMsg->GetNode().Parent() != nullptr)
            LayoutRebuilder::ForceRebuild(*textMsg->GetNode().Parent());
    }
    // A band started again while it still plays begins afresh rather than fight its old run.
    _sequence.Kill();
    Node& band = GetNode();
    // The last run ended faded out at the centre, so opacity and position are both put back before
    // the new slide.
    band.opacity = 1;
    actionNode->position.x = kStartX;
    auto& tweens = Engine::Get().Service<TweenManager>();
    _sequence = tweens.Sequence(&band);
    _sequence.Append(tweens.MoveX(*actionNode, 0, kSlideSeconds))
        .AppendInterval(kHoldSeconds)
        .Append(tweens.Fade(band, 0, kFadeSeconds));
}

void StartCrossBand::OnDestroy() {
    _sequence.Kill();
}

}  // namespace quistel
