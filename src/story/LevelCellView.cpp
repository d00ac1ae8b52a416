/*
 * Fills one card of the level list and turns its two buttons into actions: start passes the stored
 * chat data to the owner's callback, the lock shows a tip naming the level to pass first. Binding
 * happens once, on enabling or on the first data, whichever comes first. The card may be given new
 * data later, as the listeners read the members at click time.
 */
#include "story/LevelCellView.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"

namespace quistel {

void LevelCellView::OnEnable() { Bind(); }

void LevelCellView::Bind() {
    // Without this guard a second bind would add the listeners again and one click would fire
    // twice.
    if (bound_) return;
    bound_ = true;
    Node& root = GetNode();
    auto label = [&root](const char* path) -> Label* {
        Node* node = root.Find(path);
        return node != nullptr ? node->GetComponent<Label>() : nullptr;
    };
    levelIndexText = label("Card/Index/Text");
    levelNameText = label("Card/Name");
    flowersNode = root.Find("Card/Flowers");
    startGameBtn = root.Find("Card/StartBtn");
    lockBox = root.Find("Card/LockBox");
    if (startGameBtn != nullptr)
        if (auto* button = startGameBtn->GetComponent<Button>()) button->AddListener([this] { ClickEvent(); });
    if (lockBox != nullptr)
        if (auto* button = lockBox->GetComponent<Button>())
            button->AddListener([this] { LockedTips(); });
}

void LevelCellView::SetData(const LevelCellData& info) {
    Bind();
    // An entry without a level leaves the card showing its earlier content.
    if (!info.GroupConfig) return;
    const GroupConfig& level = *info.GroupConfig;
    if (levelIndexText != nullptr) levelIndexText->SetText(fmt::format("{0}-{1}", level.Belong, level.Part));
    if (levelNameText != nullptr) levelNameText->SetText(level.Title);
    if (lockBox != nullptr) lockBox->SetActive(!info.IsUnlock);
    if (flowersNode != nullptr) {
        // A negative count is raised to 0 first, as the cast would turn it into a huge number and
        // show every flower. With Flower 2 and three children, children 0 and 1 show and child 2
        // is hidden.
        const std::size_t shown = static_cast<std::size_t>(std::max(info.Flower, 0));
        for (std::size_t i = 0; i < flowersNode->ChildCount(); ++i) flowersNode->GetChild(i)->SetActive(i < shown);
    }
    _chatExtendData = ChatExtendData::From(level);
    previous_ = info.Previous;
}

std::string LevelCellView::LockedTip() const {
    if (!previous_) return {};
    return fmt::format(kLockedTip, previous_->Belong, previous_->Part);
}

void LevelCellView::LockedTips() {
    const std::string tip = LockedTip();
    if (tip.empty()) {
        Log::Get().warn("关卡 {} 锁着，但它前面没有关卡", GetNode().Name());
        return;
    }
    CommonUI::Instance().ShowBannerTips(tip, BannerKind::Notice, CommonUI::kDefaultStay,
                                        CommonUI::kDefaultMoveY);
}

void LevelCellView::ClickEvent() {
    // Does nothing until the owner has set the callback.
    if (OpenChat) OpenChat(_chatExtendData);
}

}  // namespace quistel
