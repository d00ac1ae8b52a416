#include "ui/TipsWindow.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/ScrollList.h"
#include "platform/Log.h"
#include "ui/BannerTipWindow.h"
#include "ui/CommonUI.h"

namespace quistel {

void TipsWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    titleText = nullptr;
    contentText = nullptr;
    btn = nullptr;
    EnterBtnAction = nullptr;
    panel_ = nullptr;
    messageView_ = nullptr;
    scrollBar_ = nullptr;
    thumb_ = nullptr;
    Node* root = GetRoot();
    if (root == nullptr) return;
    panel_ = root->Find("Panel");
    if (Node* title = root->Find("Panel/Title")) titleText = title->GetComponent<Label>();
    if (Node* msg = root->Find("Panel/Msg")) {
        contentText = msg->GetComponentInChildren<Label>();
        messageView_ = msg->GetComponent<ScrollList>();
    }
    if (contentText != nullptr) shortAlign_ = contentText->hAlign;
    if (panel_ != nullptr && messageView_ != nullptr)
        chrome_ = panel_->RectSize().y - messageView_->GetNode().RectSize().y;
    if (contentText != nullptr && messageView_ != nullptr) {
        Node* text = &contentText->GetNode();
        messageView_->SetDataSource({[] { return 1; }, [this](int) { return messageHeight_; },
                                     [text](ScrollList&, int) { return text; }});
        messageView_->scrolled = [this](float) { PlaceThumb(); };
    } else {
        Log::Get().error("消息框模板缺少 Panel/Msg 的滚动区或文字，长消息无法滚动");
    }
    scrollBar_ = root->Find("Panel/ScrollBar");
    thumb_ = scrollBar_ != nullptr ? scrollBar_->Find("Thumb") : nullptr;
    if (Node* enter = root->Find("Panel/EnterBtn")) btn = enter->GetComponent<Button>();
    if (btn != nullptr) btn->AddListener([this] { OnConfirm(); });
    if (Node* close = root->Find("Panel/CloseBtn"))
        if (auto* closeBtn = close->GetComponent<Button>())
            closeBtn->AddListener([this] { Close(false); });
}

void TipsWindow::OnEnable() {
    BaseWindow::OnEnable();
    Node* root = GetRoot();
    if (root == nullptr) return;
    // The box opens on the notice layer under the banners already there, so one raised just
    // before it is not lost behind its dim mask.
    const auto banners = CommonUI::Banners();
    if (!banners.empty() && banners.front()->GetNode().Parent() == root->Parent())
        root->SetSiblingIndex(banners.front()->GetNode().SiblingIndex());
}

void TipsWindow::ShowTips(const std::string& title, const std::string& msg,
                          std::function<void()> enterBtnAction) {
    ++shown_;
    // The labels belong to the instance; without one there is nothing to fill.
    if (GetRoot() != nullptr) {
        if (titleText != nullptr) titleText->SetText(title);
        if (contentText != nullptr) contentText->SetText(msg);
        FitMessage();
    }
    EnterBtnAction = std::move(enterBtnAction);
}

void TipsWindow::FitMessage() {
    if (panel_ == nullptr || messageView_ == nullptr || contentText == nullptr) return;
    const float width = messageView_->GetNode().RectSize().x;
    contentText->hAlign = contentText->LinesAt(width).size() > kMaxCentredLines ? HAlign::Left
                                                                                  : shortAlign_;
    const float wanted = contentText->PreferredHeight(width);
    const float least = contentText->LineHeight() * kMinMessageLines;
    const float most = std::max(least, kMaxPanelHeight - chrome_);
    const float box = std::clamp(wanted, least, most);
    panel_->size.y = chrome_ + box;
    // A short message fills the box, so the label's own alignment centres it.
    messageHeight_ = std::max(wanted, box);
    messageView_->ReloadData();
    PlaceThumb();
}

void TipsWindow::PlaceThumb() {
    if (scrollBar_ == nullptr || messageView_ == nullptr) return;
    const bool scrolls = messageView_->MaxScrollPosition() > 0;
    scrollBar_->SetActive(scrolls);
    if (!scrolls || thumb_ == nullptr) return;
    const float track = scrollBar_->RectSize().y;
    const float share = messageView_->ViewportSize() / messageView_->ContentSize();
    const float length = std::clamp(track * share, std::min(kMinThumbLength, track), track);
    thumb_->size.y = length;
    thumb_->position.y = -(track - length) * messageView_->NormalizedPosition();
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
