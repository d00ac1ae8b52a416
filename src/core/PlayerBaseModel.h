/*
 * Holds the player's base values in memory. The observable ones are handed out by mutable
 * reference, so callers read, set and subscribe on the same object, while the time text, the
 * strength and its count are plain values behind a getter and a setter. OnInit loads the saved
 * values, and apart from HangNumber, writing them back is left to the users of the model.
 */
#pragma once

#include "core/Constant.h"
#include "core/IPlayerBaseModel.h"

namespace quistel {

class PlayerBaseModel : public IPlayerBaseModel {
public:
    const std::string& LastTime() const override { return lastTime_; }
    void SetLastTime(std::string value) override { lastTime_ = std::move(value); }
    ObservableValue<int>& Experience() override { return experience_; }
    ObservableValue<int>& Level() override { return level_; }
    ObservableValue<std::string>& Skin() override { return skin_; }
    int Strength() const override { return strength_; }
    // Tells no observer and saves nothing; PlayerBaseSystem::SetStrength also writes the value to
    // storage.
    void SetStrength(int value) override { strength_ = value; }
    int StrenCountTime() const override { return strenCountTime_; }
    void SetStrenCountTime(int value) override { strenCountTime_ = value; }
    ObservableValue<int>& Iq() override { return iq_; }
    ObservableValue<int>& Eq() override { return eq_; }
    ObservableValue<int>& Money() override { return money_; }
    ObservableValue<int>& GuideId() override { return guideId_; }
    ObservableValue<int>& RealNameStatus() override { return realNameStatus_; }
    ObservableValue<int>& ChildGameTime() override { return childGameTime_; }
    ObservableValue<int>& HangNumber() override { return hangNumber_; }
    ObservableValue<int>& DailyBuyStrenTimes() override { return dailyBuyStrenTimes_; }

protected:
    void OnInit() override;

private:
    std::string lastTime_;
    ObservableValue<int> experience_{0};
    // Also the first key looked up in the level table for a new player.
    ObservableValue<int> level_{1};
    ObservableValue<std::string> skin_{"bg_gdf"};
    int strength_ = 3;
    int strenCountTime_ = 0;
    // This, eq_ and money_ stay 0 until PlayerBaseSystem::OnInit sets the saved or starting
    // amounts.
    ObservableValue<int> iq_{0};
    ObservableValue<int> eq_{0};
    ObservableValue<int> money_{0};
    ObservableValue<int> guideId_{0};
    ObservableValue<int> realNameStatus_{0};
    ObservableValue<int> childGameTime_{0};
    ObservableValue<int> hangNumber_{Constant::HangWatchCount};
    ObservableValue<int> dailyBuyStrenTimes_{0};
};

}  // namespace quistel
