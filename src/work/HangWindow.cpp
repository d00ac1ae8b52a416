/*
 * Pays out a block of salary after a rewarded video, as long as uses are left. OnEnable reads the
 * remaining count, arms the reward and fills in the texts; WatchAd checks both before it starts
 * the video, and the video's callback runs Award and closes the window. OnDisable drops the
 * reward, so each opening starts with a freshly armed one.
 */
#include "work/HangWindow.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ads/RewardedAdController.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "ui/GoldCoinTipWindow.h"
#include "ui/PlaySoundCommand.h"
#include "ui/RedPointSc.h"
#include "ui/UIRoot.h"
#include "work/JobSgltSc.h"
#include "work/WorkWindowParts.h"

namespace quistel {

using Parts = WorkWindowParts;

int HangWindow::AwardAmount() {
    // With no job singleton there is no salary to read, and the award is 0.
    const std::int64_t amount = JobSgltSc::HasInstance() ? JobSgltSc::Instance().TotalSalaryFor(kAwardSeconds) : 0;
    // Clamped in 64 bits before narrowing, so a total of 3000000000 becomes 2147483647 instead of
    // wrapping to a negative amount.
    return static_cast<int>(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

Node* HangWindow::HangButton() {
    Node* found = Engine::Get().SceneRoot().FindDeep(kHangButton);
    // The scene is searched first; the persistent root is the fallback, and null is still
    // possible, so callers test the result.
    return found != nullptr ? found : Engine::Get().PersistentRoot().FindDeep(kHangButton);
}

void HangWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    Parts::Bind(root, "BackBtn", [this] { Close(); });
    Parts::Bind(root, "WatchAdBtn", [this] { WatchAd(); });
}

void HangWindow::OnEnable() {
    BaseWindow::OnEnable();
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    // A snapshot for this opening: Award lowers the player's number but not this field, which is
    // read again on the next enable. Without a player system it is 0, and WatchAd then takes the
    // used-up path.
    count_ = player != nullptr ? player->GetHangNumber() : 0;
    reward_.Arm();
    Node* root = GetRoot();
    Parts::SetText(root, "Panel/TextTips/Text", fmt::format(kCountFormat, std::max(count_, 0)));
    Parts::SetText(root, "Panel/Box/Reward/Amount", fmt::format(kAwardFormat, AwardAmount()));
}

void HangWindow::OnDisable() {
    // Dropped before the base class does its own disabling, while the window's state is still
    // intact.
    reward_.Drop();
    BaseWindow::OnDisable();
}

void HangWindow::WatchAd() {
    // Leaves a tap without effect once the reward is no longer armed.
    if (!reward_.Armed()) return;
    if (count_ <= 0) {
        if (Node* button = HangButton()) RedPointSc::Instance().HideRedPoint(*button);
        CommonUI::Instance().ShowBannerTips(kUsedUp, BannerKind::Error);
        Close();
        return;
    }
    RewardedAdController::Instance().showVideoAd(RewardedAdController::work_quick_ID, reward_.Later([this] {
        Award();
        Close();
    }));
}

void HangWindow::Award() {
    if (Node* button = HangButton()) RedPointSc::Instance().ShowRedPoint(*button);
    // Worked out again at payout, so it follows the salary at that moment and can differ from the
    // amount shown when the window opened.
    const int amount = AwardAmount();
    const std::string shown = fmt::format(kAwardFormat, amount);
    Log::Get().info("获得4小时收益，金币+{}", amount);
    GoldCoinTipWindow::Show(UIRoot::GetNoticeStation(), shown);
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    player->AddMoney(amount, false);
    GetContainer().SendCommand(PlaySoundCommand(SoundType::GetAwardSound));
    // A use is taken only here, after the money is added, so starting a video does not cost one by
    // itself.
    player->SubHangNumber(1);
}

}  // namespace quistel
