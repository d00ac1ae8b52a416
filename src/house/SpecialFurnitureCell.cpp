/*
 * Draws one special piece's card and decides what a tap on it does. InitData is the single redraw
 * path: it looks the piece up, compares the bag's fragments with what is needed, then sets mask,
 * button, texts and bar. It runs again after an assembly and on the unlock event for the same
 * piece, so it must leave no trace of the previous draw. Bind caches the nodes that SetMask and
 * SetBar use and so comes first.
 */
#include "house/SpecialFurnitureCell.h"

#include <fmt/format.h>

#include "config/SpecialSuite.h"
#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "house/CompoundSpecialFurnitureCommand.h"
#include "house/FurnitureViewParts.h"
#include "house/IBagSystem.h"
#include "house/SpecialFurniturePiece.h"
#include "house/SpecialFurnitureProgress.h"
#include "house/UnlockSpecialFurnitureEvent.h"
#include "platform/Log.h"
#include "ui/PlaySoundCommand.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

// The unlock handler captures `this`, so it is dropped here as well as in OnDestroy, whichever the
// cell meets first.
SpecialFurnitureCell::~SpecialFurnitureCell() {
    listeners_.UnRegisterAll();
}

GameContainer& SpecialFurnitureCell::GetContainer() const {
    return QuistelGame::Interface();
}

void SpecialFurnitureCell::OnDestroy() {
    listeners_.UnRegisterAll();
}

void SpecialFurnitureCell::Bind() {
    // The node lookups and the event registration are done once; without the flag a redraw would
    // add another handler.
    if (bound_) return;
    bound_ = true;
    mask_ = Parts::At(&GetNode(), "Mask");
    light_ = Parts::At(mask_, "2/Light");
    fill_ = Parts::At(&GetNode(), "Progress/Fill");
    listeners_.Add(GetContainer().RegisterEvent<UnlockSpecialFurnitureEvent>(
        [this](const UnlockSpecialFurnitureEvent& e) {
            if (!name_.empty() && e.FurnitureName == name_) InitData(name_);
        }));
}

void SpecialFurnitureCell::InitData(const std::string& name) {
    Bind();
    name_ = name;
    Node* root = &GetNode();
    Button* button = Parts::ButtonAt(root, "ClickBtn");
    // Redraws would otherwise stack listeners, and one tap would send the assemble command several
    // times. A missing piece returns below with none, so its card does not answer.
    if (button != nullptr) button->RemoveAllListeners();
    auto& game = GetContainer();
    const auto piece = SpecialFurniturePiece::Find(game, name);
    if (!piece) {
        if (!missingLogged_) {
            missingLogged_ = true;
            Log::Get().error("特殊家具{}或它的记录不存在，这件家具暂不提供", name);
        }
        SetMask(1);
        Parts::SetText(root, "TitleText", "");
        Parts::SetText(root, "BuffText", "");
        Parts::SetText(root, "GradeBg/GradeText", "");
        Parts::SetText(root, "Progress/ProgressText", kUnavailableText);
        SetBar(0);
        return;
    }
    const SpecialSuite& record = *piece->record;
    auto* bag = game.GetSystem<IBagSystem>();
    const bool assembled = piece->Assembled();
    const int item = assembled ? record.UpLevelItem : record.CallreqItem;
    const int needed = assembled ? record.UpLevelVount : record.CallreqItemCount;
    const int held = bag != nullptr ? bag->GetGoodsCount(item) : 0;

    auto detail = [this] {
        if (onDetail) onDetail(name_);
    };
    // Too few fragments and already assembled both lead to the detail; just the mask differs.
    // Unassembled with 3 of 10 held gives mask 1, a bar at 0.3 and "3/10"; with 12 of 10 it is
    // mask 2, a full bar and "12/10".
    if (assembled || held < needed) {
        SetMask(assembled ? 0 : 1);
        if (button != nullptr) button->AddListener(detail);
    } else {
        SetMask(2);
        if (button != nullptr)
            button->AddListener([this] {
                GetContainer().SendCommand(PlaySoundCommand(SoundType::ClickSound));
                GetContainer().SendCommand(CompoundSpecialFurnitureCommand(
                    name_, [this](const std::string& key) { InitData(key); }));
            });
    }

    Parts::SetText(root, "GradeBg/GradeText", fmt::format(kLevelText, piece->state->Level));
    Parts::SetText(root, "TitleText", record.Name);
    Parts::SetText(root, "BuffText", record.BuffDesc);
    Parts::SetPicture(root, "IconBg/IconImage", "jzjj", record.Icon);
    Parts::SetItemPicture(root, "FragIcon", item);
    // AtTop counts once assembled: before that the bar shows the fragments for assembling, even if
    // the record has no next one.
    const auto progress = SpecialFurnitureProgress::Of(held, needed, assembled && piece->AtTop());
    SetBar(progress.ratio);
    Parts::SetText(root, "Progress/ProgressText", progress.text);
}

void SpecialFurnitureCell::SetMask(int state) {
    maskState_ = state;
    Parts::Show(mask_, state != 0);
    Parts::Show(Parts::At(mask_, "1"), state == 1);
    Parts::Show(Parts::At(mask_, "2"), state == 2);
    if (state == 2 && light_ != nullptr) {
        // A redraw in state 2 keeps the running pulse instead of starting a second one.
        if (!pulse_.IsActive()) pulse_ = Parts::StartPulse(*light_);
    } else {
        Parts::StopPulse(pulse_, light_);
    }
}

void SpecialFurnitureCell::SetBar(float share) {
    barShare_ = share;
    if (fill_ == nullptr || fill_->Parent() == nullptr) return;
    fill_->size.x = share * fill_->Parent()->RectSize().x;
}

}  // namespace quistel
