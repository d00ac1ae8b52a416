/*
 * Puts a fresh copy of the template under a parent, then starts two tweens and a timer at the same
 * moment; the timer ends the node's life.
 */
#include "ui/GoldCoinTipWindow.h"

#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Label.h"

namespace quistel {

GoldCoinTipWindow* GoldCoinTipWindow::Show(Node& parent, const std::string& goldStr) {
    auto made = Template::Instantiate(kTemplate);
    if (!made) return nullptr;
    Node* node = parent.AddChild(std::move(made));
    auto* tip = node->AddComponent<GoldCoinTipWindow>();
    tip->ShowGold(goldStr);
    return tip;
}

void GoldCoinTipWindow::ShowGold(const std::string& goldStr) {
    Node& node = GetNode();
    if (gold == nullptr)
        if (Node* text = node.Find("GoldText")) gold = text->GetComponent<Label>();
    if (gold != nullptr) gold->SetText(goldStr);

    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.MoveY(node, kRiseToY, kRiseSeconds);
    // Waits 1.0 s and lasts 0.25 s, so the fade ends at 1.25 s, together with the rise and the
    // moment the node is destroyed.
    tweens.Fade(node, 0, kFadeSeconds).SetDelay(kFadeAfter);
    Engine::Get().GetScheduler().After(
        kRiseSeconds, [&node] { node.Destroy(); }, &node);
}

}  // namespace quistel
