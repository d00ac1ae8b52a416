/*
 * Puts one interface between the game's code and the player's values. Its getters return plain
 * copies instead of observables, so a caller cannot change or watch a value through what it gets.
 * Both the lobby start and the headless start fetch it after InitData and keep it in
 * TheGameUtils::PBS.
 */
#pragma once

#include <string>

#include "arch/GameContainer.h"

namespace quistel {

// The only place that adds or spends gold, IQ, EQ and experience and raises the flat level.
class IPlayerBaseSystem : public ISystem {
public:
    virtual void SetLastTime(const std::string& timeStr) = 0;
    virtual std::string GetLastTime() const = 0;
    virtual int GetEq() const = 0;
    virtual void AddEq(int eq) = 0;
    virtual int GetIq() const = 0;
    virtual void AddIq(int iq) = 0;
    virtual int GetHangNumber() const = 0;
    virtual void SubHangNumber(int hangNumber) = 0;
    virtual int GetStrength() const = 0;
    virtual void SetStrength(int value) = 0;
    virtual void SetStrenCountTime(int second) = 0;
    virtual int GetLevel() const = 0;
    virtual void SetLevel(int level) = 0;
    virtual void AddExperience(int experience) = 0;
    virtual int GetExperience() const = 0;
    virtual std::string GetSkin() const = 0;
    virtual void AddMoney(int money, bool anim) = 0;
    virtual bool ReduceMoney(int money) = 0;
    virtual int GetMoney() const = 0;
    // Text for display, as both starts print it; calculations and comparisons need GetMoney.
    virtual std::string GetFormatMoney() const = 0;
};

}  // namespace quistel
