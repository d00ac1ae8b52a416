/*
 * Offers stamina for a video and pays it out. RegisterUIEvent wires the buttons, and OnEnable
 * refreshes the amount and the discount mark each time the window is enabled. A tap on WatchAdBtn
 * hands Reward to RewardedAdController as the callback, so the payment follows the earned reward
 * and not the tap itself.
 */
#include "ads/WatchAdWindow.h"

#include <fmt/format.h>

#include "ads/RewardedAdController.h"
#include "core/EventManager.h"
#include "core/IPlayerBaseModel.h"
#include "engine/Node.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "platform/Log.h"
#include "progress/StrengthGOSc.h"
#include "progress/TheGameUtils.h"
#include "story/EQIQWindow.h"
#include "ui/UIRoot.h"

namespace quistel {

namespace {

// Searches for the button at any depth under the root. One that is not found is only logged, so
// the other buttons still get their handlers.
void Bind(Node& root, const char* name, std::function<void()> handler) {
    Node* node = root.FindDeep(name);
    auto* button = node != nullptr ? node->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
        Log::Get().warn("WatchAdWindow: 找不到按钮 {}", name);
        return;
    }
    button->AddListener(std::move(handler));
}

}  // namespace

void WatchAdWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    if (root == nullptr) return;
    Bind(*root, "BackBtn", [this] { Close(false); });
    Bind(*root, "WatchAdBtn", [this] { OnWatchAd(); });
}

void WatchAdWindow::OnEnable() {
    BaseWindow::OnEnable();
    Node* root = GetRoot();
    if (root == nullptr) return;
    if (Node* text = root->Find(kTextAdd))
        if (auto* label = text->GetComponent<Label>())
            label->SetText(fmt::format("+{0}体力", TheGameUtils::ADD_STREN_NUM));
    if (Node* discount = root->Find(kDiscount)) {
        auto* model = GetContainer().GetModel<IPlayerBaseModel>();
        const int watched = model != nullptr ? model->DailyBuyStrenTimes().Value() : 0;
        // Without a player model the count is taken as 0. With a limit of 3, for example, the mark
        // shows after 2 videos and goes after the third. The limit governs only the mark here;
        // OnWatchAd does not check it.
        discount->SetActive(watched < TheGameUtils::MAX_BUY_STREN_TIME);
    }
}

void WatchAdWindow::OnWatchAd() {
    RewardedAdController::Instance().showVideoAd(RewardedAdController::hp_buy_ID, [this] { Reward(); });
}

void WatchAdWindow::Reward() {
    // Read once, so the stamina paid, the log line and the pop-up all carry the same number.
    const int amount = TheGameUtils::ADD_STREN_NUM;
    if (StrengthGOSc::HasInstance()) {
        StrengthGOSc::Instance().changeStrenNum(amount);
        // Sent after the change, so that listeners respond to the new stamina.
        EventManager::SendMessage(Constant::EventName::UpdateStrength);
        if (auto* model = GetContainer().GetModel<IPlayerBaseModel>()) {
            auto& watched = model->DailyBuyStrenTimes();
            watched.SetValue(watched.Value() + 1);
        }
    } else {
        Log::Get().info("StrengthGOSc实例不存在");
    }
    Log::Get().info(fmt::format("加{0}体力", amount));
    EQIQWindow::Show(UIRoot::GetNoticeStation(), kStrengthIcon, std::to_string(amount));
    Close(false);
}

}  // namespace quistel
