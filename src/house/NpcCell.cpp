/*
 * Fills one character card and answers its tap. InitData keeps the record and the story share,
 * then Refresh reads lock and pieces into progress_ and Show turns them into visible nodes. The
 * story share stays as InitData got it, while lock and pieces are read again at each Refresh. A
 * tap hands the character to OnDetail or goes through Unlock, which the detail window calls too,
 * so both places unlock by the same command and check.
 */
#include "house/NpcCell.h"

#include "core/QuistelGame.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Slider.h"
#include "house/FurnitureViewParts.h"
#include "house/UnlockNpcCommand.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void NpcCell::Bind() {
    // InitData can run again on the same cell; without this flag each run would add another
    // listener and one tap would act several times.
    if (bound_) return;
    bound_ = true;
    if (Button* button = Parts::ButtonAt(&GetNode(), "DetailBtn"))
        button->AddListener([this] { OnClick(); });
}

void NpcCell::InitData(std::shared_ptr<const NpcConfig> info, float p) {
    Bind();
    if (!info) return;
    info_ = std::move(info);
    story_ = p;
    Node* root = &GetNode();
    Parts::SetText(root, "NickName", info_->Name);
    Parts::SetText(root, "Desc", info_->Desc);
    Parts::SetPicture(root, "NpcBustImage/Image", kPictureGroup, info_->Icon1);
    Parts::SetPicture(root, "NpcBustImage/Progress", kPictureGroup, info_->Icon1);
    // The tinted copy and the wash that greys it are filled alike.
    for (const char* grey : {"NpcBustImage/Progress", "NpcBustImage/Progress/Veil"})
        if (Node* node = Parts::At(root, grey))
            if (auto* image = node->GetComponent<Image>()) image->fillAmount = 1 - p;
    Refresh();
}

void NpcCell::Refresh() {
    if (!info_) return;
    progress_ = NpcProgress::Of(*info_);
    Show();
}

void NpcCell::Show() {
    Node* root = &GetNode();
    const bool locked = progress_.lock != NpcProgress::Lock::None;
    const bool ready = progress_.lock == NpcProgress::Lock::Ready;
    Parts::Show(Parts::At(root, "Lock"), locked);
    Parts::Show(Parts::At(root, "Lock/1"), locked && !ready);
    Parts::Show(Parts::At(root, "Lock/2"), ready);
    Parts::Show(Parts::At(root, "Unlocked"), !locked);
    if (Node* light = Parts::At(root, "Lock/2/Light")) {
        // Refresh may come while the light already pulses: a running pulse is left alone, so a
        // second one is not started over it.
        if (ready && !pulse_.IsActive())
            pulse_ = Parts::StartPulse(*light);
        else if (!ready)
            Parts::StopPulse(pulse_, light);
    }
    // The empty prefix finds the pieces nodes directly under the card; the detail window passes
    // "Panel/" for the same nodes.
    ShowPieces(root, "", *info_, progress_);
}

void NpcCell::ShowPieces(Node* root, const std::string& prefix, const NpcConfig& info,
                         const NpcProgress& progress) {
    Parts::SetItemPicture(root, prefix + "PieceIcon", info.CallreqItem);
    if (Node* bar = Parts::At(root, prefix + "Progress"))
        if (auto* slider = bar->GetComponent<Slider>())
            slider->SetValueWithoutNotify(progress.Bar());
    Parts::SetText(root, prefix + "Progress/ProgressText", progress.BarText());
}

void NpcCell::OnClick() {
    if (!info_) return;
    // Both an unlocked character and one still short of pieces lead to the detail; only Ready
    // unlocks.
    if (progress_.lock != NpcProgress::Lock::Ready) {
        if (OnDetail) OnDetail(*info_, story_);
        return;
    }
    Unlock(*info_);
    // The bag may hold fewer pieces than the card showed: then the card shows what it holds.
    Refresh();
}

void NpcCell::Unlock(const NpcConfig& info) {
    QuistelGame::Interface().SendCommand(UnlockNpcCommand(info));
    // Success is judged by reading the state back after the command: anything but None means the
    // character is still locked.
    if (NpcProgress::Of(info).lock != NpcProgress::Lock::None)
        CommonUI::Instance().ShowBannerTips(kTooFewPieces);
}

}  // namespace quistel
