/*
 * Offers an amount of gold to take, double or leave. Opening resets the amount and arms the offer,
 * so InitData has to come after the window has opened, or its amount is lost. Both paying buttons
 * reach Pay through reward_, and closing withdraws the offer.
 */
#include "work/JobOffLineWindow.h"

#include <algorithm>

#include <fmt/format.h>

#include "ads/RewardedAdController.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Node.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/PlaySoundCommand.h"
#include "work/JobSgltSc.h"
#include "work/WorkWindowParts.h"

namespace quistel {

using Parts = WorkWindowParts;

std::string JobOffLineWindow::CapTip() {
    int hourToSec = TheGameUtils::HourToSec;
    // The hour length is a divisor, so zero or less is replaced by 3600; a cap of 7200 seconds
    // then shows as 2 hours.
    if (hourToSec <= 0) {
        Log::Get().error("HourToSec 为 {}，按 3600 秒一小时显示", hourToSec);
        hourToSec = 3600;
    }
    return fmt::format(kTipFormat, JobSgltSc::OfflineCapSeconds() / hourToSec);
}

void JobOffLineWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    Parts::Bind(root, "RewardBtn", [this] { reward_.Take([this] { Pay(money_); }); });
    Parts::Bind(root, "WatchAdBtn", [this] {
        if (!reward_.Armed()) return;
        RewardedAdController::Instance().showVideoAd(RewardedAdController::offline_award_ID,
                                                     reward_.Later([this] { Pay(Parts::Doubled(money_)); }));
    });
    Parts::Bind(root, "BackBtn", [this] {
        reward_.Drop();
        Close();
    });
}

void JobOffLineWindow::OnEnable() {
    BaseWindow::OnEnable();
    money_ = 0;
    reward_.Arm();
    Parts::SetText(GetRoot(), "Panel/TipTxt", CapTip());
}

void JobOffLineWindow::OnDisable() {
    reward_.Drop();
    money_ = 0;
    BaseWindow::OnDisable();
}

void JobOffLineWindow::InitData(int money) {
    money_ = money;
    // A negative amount is shown as 0, matching Pay, which pays nothing for it.
    Parts::SetText(GetRoot(), "Panel/RewardTxt", std::to_string(std::max(money, 0)));
}

void JobOffLineWindow::Pay(int amount) {
    // Closing can run OnDisable, which zeroes money_; the payment survives that because amount is
    // a copy.
    Close();
    if (amount <= 0) return;
    if (auto* player = GetContainer().GetSystem<IPlayerBaseSystem>()) {
        player->AddMoney(amount, true);
        Log::Get().info("离线收益 金币+{}", amount);
        GetContainer().SendCommand(PlaySoundCommand(SoundType::GetAwardSound));
    }
}

}  // namespace quistel
