/*
 * Draws one furniture slot as locked, for sale, upgradable, full or unavailable, and turns taps
 * into purchases and upgrades. ResetData is the full redraw: it finds the slot in the furniture
 * system and its record in the tables, then calls UpdateDiscount, which sums the discounts and has
 * ShowPrice fill needGold_. That number is both what a tap charges and what CheckGold compares
 * with the player's gold. Slot changes go through the furniture system, while the cell holds on to
 * the record and its steps, so a move to another record needs a new ResetData.
 */
#include "house/NormalFurnitureCell.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/LoadingGameConf.h"
#include "core/FormatUtils.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TweenManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Label.h"
#include "house/FurnitureViewParts.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureSystem.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/NormalFurniturePrice.h"
#include "house/UnlockNormalFurnitureEvent.h"
#include "house/UpdateFurnitureBuffToDiscountEvent.h"
#include "platform/Log.h"
#include "ui/CommonUI.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

using Parts = FurnitureViewParts;

// The special furniture's discount on every normal piece.
constexpr int kFurnitureDiscountBuff = 2000;
constexpr float kCoinGap = 4;
constexpr float kPressedScale = 0.94f;
constexpr double kPressIn = 0.06;
constexpr double kPressOut = 0.1;

std::shared_ptr<const NormalSuite> RecordOf(int id) {
    const auto* record = LoadingGameConf::Instance().NormalSuiteDictById.find(id);
    return record != nullptr ? *record : nullptr;
}

void Banner(const std::string& text) {
    CommonUI::Instance().ShowBannerTips(text, BannerKind::Notice, CommonUI::kDefaultStay,
                                        CommonUI::kDefaultMoveY);
}

}  // namespace

// The registered callbacks capture this cell, so they have to be dropped here even when OnDestroy
// has not run.
NormalFurnitureCell::~NormalFurnitureCell() {
    listeners_.UnRegisterAll();
}

GameContainer& NormalFurnitureCell::GetContainer() const {
    return QuistelGame::Interface();
}

void NormalFurnitureCell::Bind() {
    // Start and ResetData both call this, in either order; a second pass would add the tap
    // handlers and event listeners twice.
    if (bound_) return;
    bound_ = true;
    Node* root = &GetNode();
    lock_ = Parts::At(root, "Lock");
    unLock_ = Parts::At(root, "UnLock");
    tag_ = Parts::At(root, "UnLock/Tag");
    goodsName_ = Parts::At(root, "UnLock/GoodsName");
    buyName_ = Parts::At(root, "UnLock/BuyName");
    progressBg_ = Parts::At(root, "UnLock/ProgressBg");
    bar_ = Parts::At(progressBg_, "Image");
    buyLight_ = Parts::At(root, "UnLock/Bg/BuyLight");
    buyNew_ = Parts::At(root, "UnLock/Bg/BuyNew");
    bottomGrey_ = Parts::At(root, "UnLock/Bg/Bottom/BottomGrey");
    priceText_ = Parts::At(root, "UnLock/PriceText");
    coin_ = Parts::At(priceText_, "Coin");
    if (Button* button = Parts::ButtonAt(root, "UnLock"))
        button->AddListener([this] { OnUnLockTap(); });
    if (Button* button = Parts::ButtonAt(root, "Lock"))
        button->AddListener([this] { OnLockTap(); });
    // SetGrey skips a value equal to grey_, so grey_ starts from what the node really shows;
    // otherwise a strip that starts grey could stay grey.
    if (bottomGrey_ != nullptr) grey_ = bottomGrey_->ActiveSelf();

    auto& game = GetContainer();
    listeners_.Add(
        game.RegisterEvent<UnlockNormalFurnitureEvent>([this](const UnlockNormalFurnitureEvent& e) {
            // The event names one slot but every bound cell hears it, so each cell redraws only
            // for its own key.
            if (!key_.empty() && e.FurnitureName == key_) ResetData(key_);
        }));
    listeners_.Add(game.RegisterEvent<UpdateFurnitureBuffToDiscountEvent>(
        [this](const UpdateFurnitureBuffToDiscountEvent&) { UpdateDiscount(); }));
}

void NormalFurnitureCell::Start() {
    Bind();
    CheckGold();
    Engine::Get().GetScheduler().Every(
        kGoldCheckSeconds, [this] { CheckGold(); }, &GetNode());
}

void NormalFurnitureCell::OnDestroy() {
    listeners_.UnRegisterAll();
}

// State from an earlier slot is cleared before the first early return, so a reused cell cannot
// keep an old price or lock. The two log flags are left alone, which limits each kind of fault to
// one line per cell.
void NormalFurnitureCell::ResetData(const std::string& key) {
    Bind();
    key_ = key;
    full_ = false;
    unavailable_ = false;
    sceneLocked_ = false;
    needGold_ = 0;
    Parts::StopPulse(pulse_, buyLight_);

    auto* furniture = GetContainer().GetSystem<INormalFurnitureSystem>();
    const SingleNormalFurniture* slot =
        furniture != nullptr ? furniture->GetNorSuiteDict().find(key) : nullptr;
    if (slot == nullptr) {
        // Without this, ShowUnavailable would put the previous slot's type name on the lock card.
        record_ = nullptr;
        ShowUnavailable(fmt::format("没有名为{}的家具位", key));
        return;
    }
    record_ = RecordOf(slot->Id);
    if (!record_) {
        ShowUnavailable(fmt::format("家具{}的记录{}不在家具表中", key, slot->Id));
        return;
    }
    const NormalSuite& record = *record_;
    steps_ = NormalFurnitureSteps(record);
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    const int sceneLevel = player != nullptr ? player->GetLevel() : 0;
    // A slot still waiting for the unlock pass looks as locked as one below its level.
    if (sceneLevel < record.SceneValue || slot->Status <= 0) {
        sceneLocked_ = true;
        ShowLock(record.TypeName, fmt::format(kLockText, record.SceneValue));
        return;
    }

    Parts::SetPicture(unLock_, "GoodsImage", "ptjj", record.Icon);
    Parts::Show(lock_, false);
    Parts::Show(unLock_, true);
    // Full needs both the last record and all its steps: level 5 of 5 is full with NextId 0, but
    // with a successor the slot can still move on.
    full_ = record.NextId == 0 && steps_.Finished(slot->Level);
    const bool buying = slot->Status == 1;
    SetBuyMode(buying);
    if (buying) {
        Parts::SetText(unLock_, "BuyName", kBuyPrefix + record.TypeName);
        if (buyLight_ != nullptr) pulse_ = Parts::StartPulse(*buyLight_);
    } else {
        Parts::SetText(unLock_, "GoodsName", record.Name);
        const int steps = steps_.Count();
        // Level 3 of 4 gives 136 x 3 / 4 = 102. A record without steps takes the full width, which
        // also avoids dividing by zero.
        SetBar(full_ || steps == 0
                   ? kBarWidth
                   : kBarWidth * static_cast<float>(std::clamp(slot->Level, 0, steps)) /
                         static_cast<float>(steps));
    }
    Parts::SetText(progressBg_, "Text",
                   full_ ? kFullLevelText : fmt::format(kLevelText, slot->TotalLv));
    // This has to follow the setting of record_, steps_ and full_, because it reads them and ends
    // in ShowPrice, which may still turn the cell unavailable.
    UpdateDiscount();
    // UpdateDiscount shows no price for a full slot, so the zero is written here.
    if (full_) {
        needGold_ = 0;
        Parts::SetText(unLock_, "PriceText", "0");
        PlacePrice();
    }
    CheckGold();
}

void NormalFurnitureCell::ShowLock(const std::string& name, const std::string& text) {
    Parts::SetText(unLock_, "GoodsName", "");
    Parts::SetText(unLock_, "BuyName", "");
    Parts::SetText(lock_, "Name", name);
    Parts::SetText(lock_, "Text", text);
    Parts::Show(unLock_, false);
    Parts::Show(lock_, true);
}

// Reached from ResetData when a lookup fails and from ShowPrice when the next record is missing.
// In the second case record_ is still set, so the lock card keeps its name.
void NormalFurnitureCell::ShowUnavailable(const std::string& why) {
    unavailable_ = true;
    needGold_ = 0;
    Parts::StopPulse(pulse_, buyLight_);
    if (!unavailableLogged_) {
        unavailableLogged_ = true;
        Log::Get().error("{}，这件家具暂不提供", why);
    }
    ShowLock(record_ ? record_->TypeName : std::string(), kUnavailableText);
}

void NormalFurnitureCell::SetBuyMode(bool buying) {
    Parts::Show(buyName_, buying);
    Parts::Show(buyLight_, buying);
    Parts::Show(buyNew_, buying);
    Parts::Show(progressBg_, !buying);
    Parts::Show(goodsName_, !buying);
}

void NormalFurnitureCell::SetBar(float width) {
    if (bar_ != nullptr) bar_->size = {width, kBarHeight};
}

// The sum restarts from zero on each call, so repeated buff events do not pile up. It adds the
// value of the matching decoration, for an owned slot whose decoration buff is active, to the
// general furniture discount.
void NormalFurnitureCell::UpdateDiscount() {
    discount_ = 0;
    Parts::Show(tag_, false);
    if (!record_ || unavailable_) return;
    auto& game = GetContainer();
    auto* buffs = game.GetModel<IBuffModel>();
    auto* furniture = game.GetSystem<INormalFurnitureSystem>();
    auto* player = game.GetSystem<IPlayerBaseSystem>();
    const SingleNormalFurniture* slot =
        furniture != nullptr ? furniture->GetNorSuiteDict().find(key_) : nullptr;
    if (buffs == nullptr || slot == nullptr) return;
    const int sceneLevel = player != nullptr ? player->GetLevel() : 0;
    if (sceneLevel >= record_->SceneValue && slot->Status == 2) {
        const auto* found =
            LoadingGameConf::Instance().SmallFurnitureDictByGuideId.find(record_->Id);
        const SmallFurniture* decoration = found != nullptr ? found->get() : nullptr;
        if (decoration != nullptr &&
            buffs->Buffs().find(std::to_string(decoration->BuffId)) != nullptr) {
            Parts::Show(tag_, true);
            Parts::SetText(tag_, "BuffMsg", decoration->BuffDesc);
            Parts::SetPicture(tag_, "Mark/Image", "xiaowujian", decoration->Icon);
            discount_ += decoration->BuffValue;
        }
    }
    discount_ += buffs->GetBuffAddition(kFurnitureDiscountBuff);
    // Level counts the steps already taken, so the next one is Level + 1; a slot at level 2 shows
    // the price of step 3.
    if (!full_ && !sceneLocked_) ShowPrice(slot->Level + 1);
}

void NormalFurnitureCell::ShowPrice(int step) {
    if (full_ || !record_) return;
    // The step that finishes a record moves the slot on to the next one, which must exist.
    if (step >= steps_.Count() && record_->NextId != 0 && !RecordOf(record_->NextId)) {
        ShowUnavailable(fmt::format("家具{}的下一条记录{}不在家具表中", key_, record_->NextId));
        return;
    }
    // A step the price list does not hold (past its end, or an entry that is no number) costs
    // nothing.
    const auto price = steps_.Price(step - 1);
    if (!price && step <= steps_.Count() && !priceFaultLogged_) {
        priceFaultLogged_ = true;
        Log::Get().error("家具记录{}的第{}级价格不是整数，这一级不收金币", record_->Id, step);
    }
    const int base = price.value_or(0);
    // A base of 1000 with a discount of 1800 gives 820.
    needGold_ = NormalFurniturePrice::Discounted(base, discount_);
    Parts::SetText(unLock_, "PriceText", FormatUtils::FormatMoney(needGold_));
    PlacePrice();
}

// The coin stands just left of the price, and the two together are centred on the strip: the
// label's box keeps the coin's width free at its left.
void NormalFurnitureCell::PlacePrice() {
    auto* label = priceText_ != nullptr ? priceText_->GetComponent<Label>() : nullptr;
    if (label == nullptr || coin_ == nullptr) return;
    const float box = priceText_->RectSize().x;
    const float text = std::min(label->PreferredWidth(), box);
    // With text 40 wide and a coin 20 wide this is -(20 + 4 + 10) = -34. Text wider than the label
    // is capped to the box above, so the coin does not drift further left.
    coin_->position.x = -(text / 2 + kCoinGap + coin_->size.x / 2);
}

void NormalFurnitureCell::OnLockTap() {
    if (unavailable_) {
        Banner(kUnavailableTip);
        return;
    }
    if (record_) Banner(fmt::format(kLockedTip, record_->SceneValue));
}

void NormalFurnitureCell::OnUnLockTap() {
    // The press animation comes before the checks, so a tap that changes nothing still gets a
    // visible response.
    PlayPressed();
    if (!record_ || unavailable_ || sceneLocked_) return;
    auto& game = GetContainer();
    auto* furniture = game.GetSystem<INormalFurnitureSystem>();
    auto* player = game.GetSystem<IPlayerBaseSystem>();
    auto* buffs = game.GetModel<IBuffModel>();
    SingleNormalFurniture* slot =
        furniture != nullptr ? furniture->GetNorSuiteDict().find(key_) : nullptr;
    if (slot == nullptr || player == nullptr || buffs == nullptr) return;
    if (full_) {
        WindowManager::Instance().ShowTips(kFullTitle, kFullMessage);
        return;
    }
    if (slot->Status == 1) {
        Buy();
        return;
    }

    // The record and its steps are held here: a refresh during the step may replace them.
    const auto record = record_;
    const NormalFurnitureSteps steps = steps_;
    const std::string key = key_;
    int step = slot->Level;
    // Read before step is raised: the level already reached is also the zero-based index of the
    // step being bought.
    const auto intensity = steps.Buff(step);
    // Copied because ShowPrice overwrites needGold_, and the refund below must return exactly what
    // was taken.
    const int price = needGold_;
    // Payment comes before any change to the slot, so a refusal leaves level, experience and buffs
    // as they were.
    if (!player->ReduceMoney(price)) {
        Banner(kGoldShort);
        return;
    }
    step += 1;
    const int count = steps.Count();
    // A step inside the record stays on it: from level 3 of 5, step 4 sets the bar to 136 x 4 / 5
    // = 108.8. From level 4, step 5 falls through to the finishing branch.
    if (step < count) {
        SetBar(kBarWidth * static_cast<float>(step) / static_cast<float>(count));
        furniture->AddSuiteLevel(key, step);
        player->AddExperience(record->Exp);
        if (intensity) buffs->CreateOrUpdateBuff(record->BuffID, *intensity, true);
        // Looked up after AddSuiteLevel so that the label shows the raised total, which counts
        // levels across records and not the step within this one.
        if (const auto* now = furniture->GetNorSuiteDict().find(key)) {
            ShowPrice(step + 1);
            Parts::SetText(progressBg_, "Text", fmt::format(kLevelText, now->TotalLv));
        }
        game.SendCommand(NormalFurnitureLevelCommand(key, record->Id, true, false));
        return;
    }

    Log::Get().info("家具升级");
    if (player->GetLevel() < record->SceneValue) {
        // The price has already been taken, so it is given back before leaving; the slot itself is
        // still unchanged.
        player->AddMoney(price, false);
        Banner(kSceneLevelShort);
        return;
    }
    SetBar(0);
    // With a successor the slot moves to the next record at level 0. Without one its level becomes
    // the step count, which makes the ResetData below see it as full.
    const bool carry = record->NextId != 0;
    if (carry)
        furniture->UpdateSuite(key, record->NextId);
    else
        furniture->AddSuiteLevel(key, step);
    game.SendCommand(NormalFurnitureLevelCommand(key, record->NextId, true, carry));
    player->AddExperience(record->Exp);
    if (intensity) buffs->CreateOrUpdateBuff(record->BuffID, *intensity, true);
    // The cell still holds the finished record and its steps, so a full redraw is needed to load
    // the slot's current ones.
    ResetData(key);
}

void NormalFurnitureCell::Buy() {
    auto& game = GetContainer();
    auto* furniture = game.GetSystem<INormalFurnitureSystem>();
    auto* player = game.GetSystem<IPlayerBaseSystem>();
    if (furniture == nullptr || player == nullptr || !record_) return;
    if (!player->ReduceMoney(needGold_)) {
        Log::Get().info("金币不足，无法购买{}", key_);
        Banner(kGoldShort);
        return;
    }
    const std::string key = key_;
    game.SendCommand(NormalFurnitureLevelCommand(key, record_->Id, true, true));
    // BuySuite must come first, because AddSuiteLevel refuses a slot whose status is still 1. The
    // purchase counts as step 1, so the next price shown is that of step 2.
    furniture->BuySuite(key);
    furniture->AddSuiteLevel(key, 1);
    Parts::StopPulse(pulse_, buyLight_);
    ResetData(key);
}

void NormalFurnitureCell::PlayPressed() {
    if (unLock_ == nullptr) return;
    auto& tweens = Engine::Get().Service<TweenManager>();
    // A quick second tap can land mid-animation; stopping the old tween and restoring the scale
    // makes each press start from full size.
    tweens.KillOf(*unLock_);
    unLock_->scale = {1, 1};
    tweens.Sequence(unLock_)
        .Append(tweens.Scale(*unLock_, kPressedScale, kPressIn))
        .Append(tweens.Scale(*unLock_, 1.0f, kPressOut));
}

void NormalFurnitureCell::CheckGold() {
    auto* player = GetContainer().GetSystem<IPlayerBaseSystem>();
    if (player == nullptr) return;
    // A full or unavailable cell asks for nothing, so its strip is not greyed for a lack of gold.
    const int need = full_ || unavailable_ ? 0 : needGold_;
    SetGrey(player->GetMoney() < need);
}

void NormalFurnitureCell::SetGrey(bool grey) {
    if (grey == grey_) return;
    grey_ = grey;
    Parts::Show(bottomGrey_, grey);
}

}  // namespace quistel
