/*
 * Null-tolerant helpers for reaching parts of a node tree by path, and the start and stop of an
 * endless opacity pulse. The setters go through At and the component lookup, so a missing root,
 * node or component makes them do nothing. StartPulse hands back the sequence, which the caller
 * keeps and later passes to StopPulse.
 */
#include "house/FurnitureViewParts.h"

#include "config/LoadingChapterConf.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"

namespace quistel {

Node* FurnitureViewParts::At(Node* root, std::string_view path) {
    return root != nullptr ? root->Find(path) : nullptr;
}

Label* FurnitureViewParts::LabelAt(Node* root, std::string_view path) {
    Node* node = At(root, path);
    return node != nullptr ? node->GetComponent<Label>() : nullptr;
}

Button* FurnitureViewParts::ButtonAt(Node* root, std::string_view path) {
    Node* node = At(root, path);
    return node != nullptr ? node->GetComponent<Button>() : nullptr;
}

void FurnitureViewParts::SetText(Node* root, std::string_view path, const std::string& text) {
    if (Label* label = LabelAt(root, path)) label->SetText(text);
}

void FurnitureViewParts::SetPicture(Node* root, std::string_view path, const std::string& group,
                                    const std::string& name) {
    Node* node = At(root, path);
    if (auto* image = node != nullptr ? node->GetComponent<Image>() : nullptr)
        image->SetPicture(group, name);
}

// SetActive is called just when the node's own flag differs, so repeated calls with the same value
// cost nothing more.
void FurnitureViewParts::Show(Node* node, bool shown) {
    if (node != nullptr && node->ActiveSelf() != shown) node->SetActive(shown);
}

void FurnitureViewParts::SetItemPicture(Node* root, std::string_view path, int item) {
    const auto* found = LoadingChapterConf::Instance().ItemConfigDictById.find(item);
    SetPicture(root, path, "suipian", found != nullptr && *found ? (*found)->Icon : std::string());
}

// Older tweens of the node are killed first, so two pulses never fight over its opacity. One loop
// runs 1 to 0.3 to 1 in two seconds and ends where it began, so the repeat shows no jump.
TweenSequence FurnitureViewParts::StartPulse(Node& node) {
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.KillOf(node);
    node.opacity = 1;
    return tweens.Sequence(&node)
        .Append(tweens.Fade(node, kPulseLow, kPulseSeconds).SetEase(Ease::InOutSine))
        .Append(tweens.Fade(node, 1, kPulseSeconds).SetEase(Ease::InOutSine))
        .SetLoops(-1);
}

// The kill may catch the node half faded, say at 0.6, so the opacity is put back afterwards.
void FurnitureViewParts::StopPulse(TweenSequence& pulse, Node* node) {
    pulse.Kill();
    pulse = TweenSequence();
    if (node != nullptr) node->opacity = 1;
}

}  // namespace quistel
