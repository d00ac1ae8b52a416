/*
 * Declares the system through which the game reads and changes the player's base values. The
 * values themselves live in the model; this class holds only pointers to the model and the
 * storage, and no copy that could fall out of step.
 */
#pragma once

#include "core/IPlayerBaseSystem.h"

namespace quistel {

class IPlayerBaseModel;
class IStorage;

class PlayerBaseSystem : public IPlayerBaseSystem {
public:
    void SetLastTime(const std::string& timeStr) override;
    std::string GetLastTime() const override;
    int GetEq() const override;
    void AddEq(int eq) override;
    int GetIq() const override;
    void AddIq(int iq) override;
    int GetHangNumber() const override;
    void SubHangNumber(int hangNumber) override;
    int GetStrength() const override;
    void SetStrength(int value) override;
    void SetStrenCountTime(int second) override;
    int GetLevel() const override;
    void SetLevel(int level) override;
    void AddExperience(int experience) override;
    int GetExperience() const override;
    std::string GetSkin() const override;
    void AddMoney(int money, bool anim) override;
    bool ReduceMoney(int money) override;
    int GetMoney() const override;
    std::string GetFormatMoney() const override;

protected:
    void OnInit() override;

private:
    // Spends experience on levels; called by AddExperience, while SetLevel leaves the experience
    // alone.
    void CheckLevelUp();

    // Both pointers are null until OnInit, and neither object is deleted here.
    IPlayerBaseModel* model_ = nullptr;
    IStorage* storage_ = nullptr;
};

}  // namespace quistel
