/*
 * Shows what ScreenshotSc kept and saves its PNG through PictureShare. OnEnable chooses between
 * the picture with a hint and an empty panel with a notice. Share writes the file at once but
 * reports the outcome kNoticeDelay later, and sharing_ stays set until that report, so further
 * taps are ignored for the whole second.
 */
#include "ads/ShareImgWin.h"

#include "ads/PictureShare.h"
#include "ads/ScreenshotSc.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/PictureStore.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

// The delayed notice in Share reaches the window through this shared slot; clearing it tells the
// notice that the window has gone.
ShareImgWin::~ShareImgWin() { *self_ = nullptr; }

void ShareImgWin::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    for (Button* button : buttonList) {
        const std::string& name = button->GetNode().Name();
        if (name == "BackBtn") button->AddListener([this] { Close(false); });
        if (name == "ShareBtn") button->AddListener([this] { Share(); });
    }
}

void ShareImgWin::OnEnable() {
    BaseWindow::OnEnable();
    Node* root = GetRoot();
    if (root == nullptr) return;
    const bool shot = ScreenshotSc::CurrTexture2D != nullptr;
    if (Node* img = root->Find(kImg)) {
        img->SetActive(shot);
        if (auto* image = img->GetComponent<Image>()) {
            image->SetPicture(PictureStore::kGroup, ScreenshotSc::kPictureName);
            image->preserveAspect = true;
        }
    }
    SetSavedTo(shot ? kHint : kNothing);
}

void ShareImgWin::SetSavedTo(const std::string& text) {
    Node* root = GetRoot();
    Node* node = root != nullptr ? root->Find(kSavedTo) : nullptr;
    if (auto* label = node != nullptr ? node->GetComponent<Label>() : nullptr) label->SetText(text);
}

void ShareImgWin::Share() {
    // Holding a reference of its own keeps the bytes alive while they are saved, even if CurrPng
    // is replaced.
    const auto png = ScreenshotSc::CurrPng;
    if (!png) {
        CommonUI::Instance().ShowBannerTips(kNothing, BannerKind::Error);
        return;
    }
    // One picture is one file: a second tap while the first is under way saves no copy.
    if (sharing_) return;
    sharing_ = true;
    const PictureShare::Outcome outcome = PictureShare::Save(*png);
    std::weak_ptr<ShareImgWin*> self = self_;
    Engine::Get().GetScheduler().After(kNoticeDelay, [self, outcome] {
        if (outcome.saved)
            CommonUI::Instance().ShowShareImgTips(kShared);
        else
            CommonUI::Instance().ShowBannerTips(outcome.message, BannerKind::Error);
        // The tip above needs no window and appears even after closing; only the flag and the
        // label depend on the window still being there.
        auto window = self.lock();
        if (!window || *window == nullptr) return;
        (*window)->sharing_ = false;
        (*window)->SetSavedTo(outcome.message);
    });
}

}  // namespace quistel
