#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "arch/GameContainer.h"
#include "arch/Unregister.h"
#include "engine/Component.h"
#include "engine/TweenSequence.h"
#include "house/NormalFurnitureSteps.h"

namespace quistel {

class Node;
struct NormalSuite;

// One normal-furniture slot in the lobby's bottom strip: the scene-level lock, the purchase,
// and each upgrade step with its price, experience and buff. The lobby puts one on the root
// of each copy of the "NormalFurnitureCell" template and binds it with ResetData.
class NormalFurnitureCell : public Component, public IBelongToContainer {
  public:
    static constexpr float kBarWidth = 136;
    static constexpr float kBarHeight = 16;
    static constexpr double kGoldCheckSeconds = 1;
    static constexpr const char* kLockedTip = "场景等级{0}解锁";
    static constexpr const char* kLockText = "{0}级解锁";
    static constexpr const char* kUnavailableText = "暂未开放";
    static constexpr const char* kUnavailableTip = "该家具暂未开放";
    static constexpr const char* kGoldShort = "金币不足，无法购买";
    static constexpr const char* kSceneLevelShort = "场景等级不足";
    static constexpr const char* kFullTitle = "提示";
    static constexpr const char* kFullMessage = "该家具已满级";
    static constexpr const char* kLevelText = "{0}级";
    static constexpr const char* kFullLevelText = "满级";
    static constexpr const char* kBuyPrefix = "购买";

    ~NormalFurnitureCell() override;

    GameContainer& GetContainer() const override;

    // Binds the cell to slot `key` and draws it.
    void ResetData(const std::string& key);
    // A tap on "UnLock": buy the slot, take one step, or say it is full.
    void OnUnLockTap();
    // A tap on "Lock": says what opens it.
    void OnLockTap();
    // Buffs changed: the discount and the price shown follow.
    void UpdateDiscount();
    // Greys the price strip while the player's gold is below the price.
    void CheckGold();

    const std::string& Key() const { return key_; }
    // The price shown, which a tap takes.
    int NeedGold() const { return needGold_; }
    // The discount in force, in ten-thousandths.
    std::int64_t Discount() const { return discount_; }
    bool IsFull() const { return full_; }
    // The slot's record (or the record after it) is missing from the tables: the cell offers
    // nothing.
    bool IsUnavailable() const { return unavailable_; }

    void Start() override;
    void OnDestroy() override;

  private:
    // Finds the parts, binds the buttons and starts listening, once.
    void Bind();
    // The lock card over the cell: the scene level it needs, or that the piece is not offered.
    void ShowLock(const std::string& name, const std::string& text);
    void ShowUnavailable(const std::string& why);
    void SetBuyMode(bool buying);
    void SetBar(float width);
    // The price of step `step` of the record (1 is the first) with the discount.
    void ShowPrice(int step);
    void PlacePrice();
    void Buy();
    void PlayPressed();
    void SetGrey(bool grey);

    std::string key_;
    std::shared_ptr<const NormalSuite> record_;
    NormalFurnitureSteps steps_;
    int needGold_ = 0;
    std::int64_t discount_ = 0;
    bool full_ = false;
    bool unavailable_ = false;
    bool sceneLocked_ = false;
    bool unavailableLogged_ = false;
    bool priceFaultLogged_ = false;
    bool grey_ = false;

    bool bound_ = false;
    Node* lock_ = nullptr;
    Node* unLock_ = nullptr;
    Node* tag_ = nullptr;
    Node* goodsName_ = nullptr;
    Node* buyName_ = nullptr;
    Node* progressBg_ = nullptr;
    Node* bar_ = nullptr;
    Node* buyLight_ = nullptr;
    Node* buyNew_ = nullptr;
    Node* bottomGrey_ = nullptr;
    Node* priceText_ = nullptr;
    Node* coin_ = nullptr;
    TweenSequence pulse_;
    UnregisterList listeners_;
};

}  // namespace quistel
