/*
 * Declares the player's stored values in two styles: observables handed out as writable
 * references, which can be read, set and watched, and plain getter and setter pairs for the last
 * time, the strength and its counter, which offer no way to watch them.
 */
#pragma once

#include <string>

#include "arch/GameContainer.h"
#include "arch/ObservableValue.h"

namespace quistel {

// The player's own values. Gold, IQ, EQ, experience and the flat level change only through
// the player system.
class IPlayerBaseModel : public IModel {
public:
    // The headless start stores Unix seconds here as decimal text. Copy the result if the old
    // value is needed after SetLastTime.
    virtual const std::string& LastTime() const = 0;
    virtual void SetLastTime(std::string value) = 0;
    virtual ObservableValue<int>& Experience() = 0;
    virtual ObservableValue<int>& Level() = 0;
    virtual ObservableValue<std::string>& Skin() = 0;
    virtual int Strength() const = 0;
    virtual void SetStrength(int value) = 0;
    virtual int StrenCountTime() const = 0;
    virtual void SetStrenCountTime(int value) = 0;
    virtual ObservableValue<int>& Iq() = 0;
    virtual ObservableValue<int>& Eq() = 0;
    virtual ObservableValue<int>& Money() = 0;
    virtual ObservableValue<int>& GuideId() = 0;
    virtual ObservableValue<int>& RealNameStatus() = 0;
    virtual ObservableValue<int>& ChildGameTime() = 0;
    virtual ObservableValue<int>& HangNumber() = 0;
    virtual ObservableValue<int>& DailyBuyStrenTimes() = 0;
};

}  // namespace quistel
