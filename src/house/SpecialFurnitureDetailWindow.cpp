/*
 * Shows one special piece with its fragments and offers the single button its state allows.
 * RegisterUIEvent remembers the raise button's original look and hands the commands a redraw
 * callback that leads back to InitData. InitData finds the piece, compares held with needed
 * fragments and passes the result to SetButtons and MoveBar. key_ and barShare_ carry the shown
 * piece and the bar's target between redraws, and RegisterUIEvent resets both.
 */
#include "house/SpecialFurnitureDetailWindow.h"

#include <fmt/format.h>

#include "config/SpecialSuite.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "house/CompoundSpecialFurnitureCommand.h"
#include "house/FurnitureViewParts.h"
#include "house/IBagSystem.h"
#include "house/SpecialFurniturePiece.h"
#include "house/SpecialFurnitureProgress.h"
#include "house/UpSpecialFurnitureCommand.h"
#include "platform/Log.h"
#include "ui/PlaySoundCommand.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

// The caption grey, which white text still reads on.
constexpr Color kSpentColor{0x7A, 0x68, 0x62, 0xFF};

// The caption is the label on the raise button's first child; null when button, child or label is
// missing.
Label* UpLabel(Node* root) {
    Node* up = Parts::At(root, "Panel/UpBtn");
    return up != nullptr && up->ChildCount() > 0 ? up->GetChild(0)->GetComponent<Label>() : nullptr;
}

}  // namespace

void SpecialFurnitureDetailWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    key_.clear();
    // No real share is negative, so the first MoveBar of this instance is not taken for a repeat,
    // not even at 0.
    barShare_ = -1;
    Node* root = GetRoot();
    // Caption and colour are read before InitData can replace them with "Max" and the grey, so a
    // piece that can still be raised gets them back.
    if (Label* label = UpLabel(root)) upLabel_ = label->Text();
    if (Node* up = Parts::At(root, "Panel/UpBtn"))
        if (auto* image = up->GetComponent<Image>()) upColor_ = image->color;
    auto redraw = [this](const std::string& key) { InitData(key); };
    if (Button* up = Parts::ButtonAt(root, "Panel/UpBtn"))
        up->AddListener([this, redraw] {
            // key_ is read at the tap, so the button acts on the piece shown then, not on one
            // shown earlier.
            GetContainer().SendCommand(UpSpecialFurnitureCommand(key_, redraw));
        });
    // The collection's card assembles a piece as soon as it can; this is the same for a piece
    // whose fragments came while its detail was open.
    if (Button* compound = Parts::ButtonAt(root, "Panel/CompoundBtn"))
        compound->AddListener([this, redraw] {
            GetContainer().SendCommand(CompoundSpecialFurnitureCommand(key_, redraw));
        });
    for (const char* path : {"Panel/BackBtn", "Panel/Confirm"})
        if (Button* close = Parts::ButtonAt(root, path))
            close->AddListener([this] { Close(false); });
}

void SpecialFurnitureDetailWindow::OnEnable() {
    BaseWindow::OnEnable();
    GetContainer().SendCommand(PlaySoundCommand(SoundType::ClickSound));
}

void SpecialFurnitureDetailWindow::InitData(const std::string& key) {
    key_ = key;
    Node* root = GetRoot();
    if (root == nullptr) return;
    auto& game = GetContainer();
    const auto piece = SpecialFurniturePiece::Find(game, key);
    if (!piece) {
        if (!missingLogged_) {
            missingLogged_ = true;
            Log::Get().error("特殊家具{}或它的记录不存在，这件家具暂不提供", key);
        }
        SetButtons(false, false, true);
        for (const char* path : {"Panel/NpcNameBg/NpcName", "Panel/NpcNameBg/GradeText",
                                 "Panel/DescBg/DescText", "Panel/BuffBg/BuffText"})
            Parts::SetText(root, path, "");
        Parts::SetText(root, "Panel/Progress/ProgressText", kUnavailableText);
        MoveBar(0);
        return;
    }
    const SpecialSuite& record = *piece->record;
    auto* bag = game.GetSystem<IBagSystem>();
    int held = bag != nullptr ? bag->GetGoodsCount(record.CallreqItem) : 0;
    if (held == 0 && bag != nullptr) held = bag->GetGoodsCount(record.UpLevelItem);
    const bool assembled = piece->Assembled();
    // Raising and assembling have their own counts. An unassembled piece with 7 of 20 gets the
    // close button, a bar at 0.35 and "7/20"; with 20 of 20 it gets the assemble button and a full
    // bar.
    const int needed = assembled ? record.UpLevelVount : record.CallreqItemCount;
    if (assembled)
        SetButtons(true, false, false);
    else if (held < needed)
        SetButtons(false, false, true);
    else
        SetButtons(false, true, false);

    Parts::SetPicture(root, "Panel/ContentBg/GoodsImage", "jzjj", record.Icon);
    Parts::SetItemPicture(root, "Panel/FragIcon",
                          assembled ? record.UpLevelItem : record.CallreqItem);
    Parts::SetText(root, "Panel/NpcNameBg/NpcName", record.Name);
    Parts::SetText(root, "Panel/NpcNameBg/GradeText", fmt::format(kLevelText, piece->state->Level));
    const auto progress = SpecialFurnitureProgress::Of(held, needed, assembled && piece->AtTop());
    MoveBar(progress.ratio);
    Parts::SetText(root, "Panel/Progress/ProgressText", progress.text);
    Parts::SetText(root, "Panel/DescBg/DescText", record.Desc);
    Parts::SetText(root, "Panel/BuffBg/BuffText", record.BuffDesc);

    const bool top = record.NextId == 0;
    // Written in both directions, since one window instance may draw a raisable piece after one at
    // its end.
    if (Label* label = UpLabel(root)) label->SetText(top ? kMax : upLabel_);
    if (Button* up = Parts::ButtonAt(root, "Panel/UpBtn")) up->interactable = !top;
    // A button that no longer answers looks it.
    if (Node* up = Parts::At(root, "Panel/UpBtn"))
        if (auto* image = up->GetComponent<Image>()) image->color = top ? kSpentColor : upColor_;
}

// Callers pass exactly one true, so one button is visible at a time.
void SpecialFurnitureDetailWindow::SetButtons(bool up, bool compound, bool confirm) {
    Node* root = GetRoot();
    Parts::Show(Parts::At(root, "Panel/UpBtn"), up);
    Parts::Show(Parts::At(root, "Panel/CompoundBtn"), compound);
    Parts::Show(Parts::At(root, "Panel/Confirm"), confirm);
}

void SpecialFurnitureDetailWindow::MoveBar(float share) {
    // A redraw with unchanged progress leaves a running tween alone.
    if (share == barShare_) return;
    Node* fill = Parts::At(GetRoot(), "Panel/Progress/Fill");
    barShare_ = share;
    if (fill == nullptr || fill->Parent() == nullptr) return;
    const float width = fill->Parent()->RectSize().x;
    auto& tweens = Engine::Get().Service<TweenManager>();
    // An old tween would go on writing the same width, so it ends first and the new one starts
    // from wherever the bar stands. Share 0.35 in a parent 400 wide moves to 140.
    tweens.KillOf(*fill);
    tweens.Value(
        fill->size.x, share * width, kBarSeconds, [fill](float x) { fill->size.x = x; }, fill);
}

}  // namespace quistel
