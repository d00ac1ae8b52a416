#include "ui/TipsWindow.h"

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"

namespace quistel {

void TipsWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    titleText = nullptr;
    contentText = nullptr;
    btn = nullptr;
    EnterBtnAction = nullptr;
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* title = root->Find("Panel/Title")) titleText = title->GetComponent<Label>();
    if (Node* msg = root->Find("Panel/Msg")) contentText = msg->GetComponent<Label>();
    if (Node* enter = root->Find("Panel/EnterBtn")) btn = enter->GetComponent<Button>();
    if (btn != nullptr) btn->AddListener([this] { OnConfirm(); });
    if (Node* close = root->Find("Panel/CloseBtn"))
        if (auto* closeBtn = close->GetComponent<Button>())
            closeBtn->AddListener([this] { Close(false); });
}

void TipsWindow::ShowTips(const std::string& title, const std::string& msg,
                          std::function<void()> enterBtnAction) {
    ++shown_;
    // The labels belong to the instance; without one there is nothing to fill.
    if (GetRoot() != nullptr) {
        if (titleText != nullptr) titleText->SetText(title);
        if (contentText != nullptr) contentText->SetText(msg);
    }
    EnterBtnAction = std::move(enterBtnAction);
}

void TipsWindow::OnConfirm() {
    if (!EnterBtnAction) {
        Close(false);
        return;
    }
    // Taken before it runs, so a second press cannot run it again.
    auto action = std::move(EnterBtnAction);
    EnterBtnAction = nullptr;
    const std::uint64_t shownBefore = shown_;
    action();
    // A callback that neither closes the box nor shows a new message would leave the player
    // in front of a dead button.
    if (shown_ == shownBefore && IsVisible()) Close(false);
}

}  // namespace quistel
