/*
 * Fills the tall card for one character and gives its confirm button the job that fits the lock
 * state. InitData reads that state anew and replaces text and listener, so it can be called again
 * on an open window. The unlock listener does so after NpcCell::Unlock, and a successful unlock
 * thereby turns the button into one that closes. The story share is not worked out again: the p
 * passed in is carried along.
 */
#include "house/NpcDetailWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "house/FurnitureViewParts.h"
#include "house/NpcCell.h"
#include "house/NpcProgress.h"
#include "ui/PlaySoundCommand.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

}  // namespace

void NpcDetailWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    GetContainer().SendCommand(PlaySoundCommand(SoundType::ClickSound));
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* back = root->FindDeep("BackBtn"))
        if (auto* button = back->GetComponent<Button>())
            button->AddListener([this] { Close(false); });
}

void NpcDetailWindow::InitData(const NpcConfig& info, float p) {
    Node* root = GetRoot();
    if (root == nullptr) return;
    const NpcProgress progress = NpcProgress::Of(info);
    const bool unlocked = progress.lock == NpcProgress::Lock::None;
    Parts::SetPicture(root, "Panel/NpcBustBg/NpcBust/Image", kPictureGroup, info.Icon2);
    std::string grey = info.Icon2;
    grey += kGreySuffix;
    Parts::SetPicture(root, "Panel/NpcBustBg/NpcBust/Fill", kPictureGroup, grey);
    // A locked character's story cannot have been played: its bust stays grey.
    if (Node* fill = Parts::At(root, "Panel/NpcBustBg/NpcBust/Fill"))
        if (auto* image = fill->GetComponent<Image>()) image->fillAmount = unlocked ? 1 - p : 1;
    Parts::SetText(root, "Panel/NpcNameBg/NpcName", info.Name);
    Parts::SetText(root, "Panel/DescBg/TextDesc", info.Desc);
    NpcCell::ShowPieces(root, "Panel/", info, progress);

    const bool ready = progress.lock == NpcProgress::Lock::Ready;
    Parts::SetText(root, "Panel/BtnConfirm/Text", ready ? kUnlockText : kConfirmText);
    Button* confirm = Parts::ButtonAt(root, "Panel/BtnConfirm");
    if (confirm == nullptr) return;
    // Listeners of an earlier InitData must go first, or a tap after an unlock would both unlock
    // and close.
    confirm->RemoveAllListeners();
    // The listener keeps its own copy of the record, as the reference passed in need not last
    // until the tap.
    if (ready) {
        // Unlocks as the collection's card does, then shows what became of the character.
        confirm->AddListener([this, info, p] {
            GetContainer().SendCommand(PlaySoundCommand(SoundType::ClickSound));
            NpcCell::Unlock(info);
            InitData(info, p);
        });
        return;
    }
    confirm->AddListener([this] {
        GetContainer().SendCommand(PlaySoundCommand(SoundType::ClickSound));
        Close(false);
    });
}

}  // namespace quistel
