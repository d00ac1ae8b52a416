/*
 * Shows a special piece's card with rays that turn while the window is enabled. OnEnable starts
 * the turn, OnDisable ends it, and SetData fills in name, description and picture independently of
 * both.
 */
#include "house/SpecialFurnitureUnlockWindow.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "house/FurnitureViewParts.h"

namespace quistel {

namespace {

constexpr const char* kRays = "Panel/NpcBustBg/Effect";

}  // namespace

void SpecialFurnitureUnlockWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    if (Button* confirm = FurnitureViewParts::ButtonAt(GetRoot(), "Panel/BtnConfirm"))
        confirm->AddListener([this] { Close(false); });
}

void SpecialFurnitureUnlockWindow::OnEnable() {
    BaseWindow::OnEnable();
    Node* rays = FurnitureViewParts::At(GetRoot(), kRays);
    if (rays == nullptr) return;
    auto& tweens = Engine::Get().Service<TweenManager>();
    tweens.KillOf(*rays);
    // Starting from 0 makes -360 one whole turn, so the endless loop joins without a jump, and
    // linear easing keeps the speed even across the seam.
    rays->rotation = 0;
    tweens.Rotate(*rays, -360, kTurnSeconds).SetEase(Ease::Linear).SetLoops(-1);
}

void SpecialFurnitureUnlockWindow::OnDisable() {
    BaseWindow::OnDisable();
    // The loop has no end of its own and would go on turning the rays of a disabled window.
    if (Node* rays = FurnitureViewParts::At(GetRoot(), kRays))
        Engine::Get().Service<TweenManager>().KillOf(*rays);
}

void SpecialFurnitureUnlockWindow::SetData(const std::string& name, const std::string& desc,
                                           const std::string& icon) {
    Node* root = GetRoot();
    FurnitureViewParts::SetText(root, "Panel/NpcNameBg/NpcName", name);
    FurnitureViewParts::SetText(root, "Panel/DescBg/TextDesc", desc);
    FurnitureViewParts::SetPicture(root, "Panel/NpcBustBg/NpcBust/Image", "jzjj", icon);
}

}  // namespace quistel
