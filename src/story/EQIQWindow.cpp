/*
 * Shows a short-lived pop-up: the static entry copies the template under a parent, makes sure the
 * copy carries the component, fills it and starts its motion. The node destroys itself after 1.25,
 * so a caller must not keep the returned pointer beyond that.
 */
#include "story/EQIQWindow.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Template.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"

namespace quistel {

EQIQWindow* EQIQWindow::Show(Node& parent, int icon, const std::string& numberStr) {
    auto copy = Template::Instantiate(kTemplate);
    if (!copy) return nullptr;
    Node* node = parent.AddChild(std::move(copy));
    auto* popup = node->GetComponent<EQIQWindow>();
    if (popup == nullptr) popup = node->AddComponent<EQIQWindow>();
    popup->ShowEQIQ(icon, numberStr);
    return popup;
}

void EQIQWindow::Bind() {
    // Looks up again while either widget is missing; one the template lacks stays null and its
    // step is skipped.
    if (_icon != nullptr && _number != nullptr) return;
    Node& node = GetNode();
    if (Node* icon = node.Find("icon")) _icon = icon->GetComponent<Image>();
    if (Node* text = node.Find("Txt")) _number = text->GetComponent<Label>();
}

void EQIQWindow::ShowEQIQ(int icon, const std::string& numberStr) {
    Bind();
    if (_icon != nullptr) {
        // Other icon numbers leave whatever picture is set at the moment.
        if (icon == 3) _icon->SetPicture("common", "common_icon2");
        if (icon == 2) _icon->SetPicture("eqiq", "icon_zs");
    }
    if (_number != nullptr && (numberStr == "6" || numberStr == "3" || numberStr == "1"))
        _number->SetText("+" + numberStr);

    Node& node = GetNode();
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.MoveY(node, 50.0f, 1.25);
    tweens.Fade(node, 0.0f, 0.5).SetDelay(1.0);
    Engine::Get().GetScheduler().After(1.25, [&node] { node.Destroy(); }, &node);
}

}  // namespace quistel
