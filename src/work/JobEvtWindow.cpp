/*
 * Shows one job event and settles it through a single offer, reward_. Opening arms the offer,
 * InitData then supplies the event, and the buttons lead to HandleEvt with the full amount, the
 * doubled amount or 0. HandleEvt pays, tells JobSgltSc that the event is done and closes the
 * window; OnDisable withdraws the offer and forgets the event.
 */
#include "work/JobEvtWindow.h"

#include <string>

#include "ads/RewardedAdController.h"
#include "core/IPlayerBaseSystem.h"
#include "engine/Node.h"
#include "engine/widgets/Image.h"
#include "house/IBagSystem.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/PlaySoundCommand.h"
#include "work/JobSgltSc.h"
#include "work/WorkWindowParts.h"

namespace quistel {

using Parts = WorkWindowParts;

void JobEvtWindow::RegisterUIEvent() {
    BaseWindow::RegisterUIEvent();
    Node* root = GetRoot();
    rewardBtn_ = Parts::At(root, "Panel/RewardBtn");
    watchAdBtn_ = Parts::At(root, "Panel/WatchAdBtn");
    // The template's x positions are kept here because ShowButtons overwrites them; without them a
    // button once centred could not go back to its side.
    if (rewardBtn_ != nullptr) rewardBtnX_ = rewardBtn_->position.x;
    if (watchAdBtn_ != nullptr) watchAdBtnX_ = watchAdBtn_->position.x;
    Parts::Bind(root, "RewardBtn", [this] { Take(); });
    Parts::Bind(root, "WatchAdBtn", [this] { WatchAd(); });
    Parts::Bind(root, "BackBtn", [this] { Dismiss(); });
}

void JobEvtWindow::OnEnable() {
    BaseWindow::OnEnable();
    reward_.Arm();
}

void JobEvtWindow::OnDisable() {
    // HandleEvt reads ecs_ without checking it, so the offer is withdrawn before the event is
    // cleared.
    reward_.Drop();
    ecs_.reset();
    BaseWindow::OnDisable();
}

void JobEvtWindow::InitData(const EventCfgSon& ecs) {
    ecs_ = ecs;
    Node* root = GetRoot();
    Parts::SetText(root, "Panel/Title", ecs.Event_Name);
    Parts::SetText(root, "Panel/Box/Text", ecs.Event_Desc);
    Parts::SetText(root, "Panel/RewardTxt", std::to_string(ecs.RewardNum));
    if (Node* bg = Parts::At(root, "Panel/BgImg"))
        if (auto* image = bg->GetComponent<Image>()) image->SetPicture(kPictureGroup, ecs.Bg_Icon);
    if (auto icon = TheGameUtils::GetIconHtfxSpriteById(ecs.RewardId))
        if (Node* node = Parts::At(root, "Panel/ItemIcon"))
            if (auto* image = node->GetComponent<Image>()) image->SetPicture(icon->group, icon->name);
    ShowButtons(ecs.AD_Support);
}

void JobEvtWindow::ShowButtons(int adSupport) {
    if (rewardBtn_ == nullptr || watchAdBtn_ == nullptr) return;
    // 0 leaves the take button alone and 2 the video button alone; any other value, such as 1,
    // shows both.
    const bool take = adSupport != kVideoOnly;
    const bool video = adSupport != kTakeOnly;
    rewardBtn_->SetActive(take);
    watchAdBtn_->SetActive(video);
    // A lone button stands in the middle.
    rewardBtn_->position.x = video ? rewardBtnX_ : 0;
    watchAdBtn_->position.x = take ? watchAdBtnX_ : 0;
}

void JobEvtWindow::Take() {
    if (!ecs_) return;
    reward_.Take([this] {
        HandleEvt(ecs_->RewardNum);
        GetContainer().SendCommand(PlaySoundCommand(SoundType::GetAwardSound));
    });
}

void JobEvtWindow::Dismiss() {
    // Dismissing uses up the offer with a payment of 0, so the event still reaches CloseEvt;
    // without an event or an open offer the window just closes.
    if (!ecs_ || !reward_.Take([this] { HandleEvt(0); })) Close();
}

void JobEvtWindow::WatchAd() {
    if (!ecs_ || !reward_.Armed()) return;
    // Worked out before the video starts and captured by value, so the amount is that of the event
    // shown at the tap.
    const int doubled = Parts::Doubled(ecs_->RewardNum);
    RewardedAdController::Instance().showVideoAd(RewardedAdController::rand_event_ID, reward_.Later([this, doubled] {
        HandleEvt(doubled);
        GetContainer().SendCommand(PlaySoundCommand(SoundType::GetAwardSound));
    }));
}

void JobEvtWindow::HandleEvt(int amount) {
    // A copy, because closing can lead to OnDisable, which empties ecs_.
    const EventCfgSon ecs = *ecs_;
    if (amount > 0) {
        if (ecs.RewardId == kGoldId) {
            if (auto* player = GetContainer().GetSystem<IPlayerBaseSystem>()) player->AddMoney(amount, true);
        } else if (auto* bag = GetContainer().GetSystem<IBagSystem>()) {
            bag->AddGoods(ecs.RewardId, amount);
        }
        Log::Get().info("工作事件{}奖励 {}×{}", ecs.Event_ID, ecs.RewardId, amount);
    }
    if (JobSgltSc::HasInstance()) JobSgltSc::Instance().CloseEvt(ecs.Event_ID);
    Close();
}

}  // namespace quistel
