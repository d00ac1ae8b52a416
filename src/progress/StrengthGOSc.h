#pragma once

#include <cstdint>

#include "engine/MonoSingleton.h"
#include "save/ILiveStamina.h"

namespace quistel {

class IPlayerBaseModel;
class IPlayerBaseSystem;

// Stamina: one point is spent per level, one point comes back every AddStrenTime seconds up
// to MaxStrenNum, also while the game is closed or in the background.
class StrengthGOSc : public MonoSingleton<StrengthGOSc>, public ILiveStamina {
public:
    bool haveInited = false;
    int MaxStrenNum = 0;
    int AddStrenTime = 0;
    int CurrStrenNum = 0;
    int StrenCountTime = 0;
    // Unix seconds at the last move to the background; 0 while there is none to credit.
    std::int64_t lastPauseTime = 0;

    // Runs initData the first time only.
    void initOnce();
    // Loads the saved stamina, credits the time since the last exit and starts the clock.
    void initData();
    // Adds num (negative to spend). False, changing nothing, when the result would be below 0.
    bool changeStrenNum(int num);
    // Credits elapsed seconds; a negative gap (a clock set back) credits nothing.
    void initTimeByGap(std::int64_t _timeGap);
    void updateSaveData();
    void updateView();

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void WriteInto(IPlayerBaseSystem& player) const override;
    bool ExitTimeMayMove() const override { return haveInited && lastPauseTime == 0; }

private:
    // The once-a-second step of the refill clock.
    void OnSecond();
    void ClampToCap();
    static IPlayerBaseModel* Model();
    static IPlayerBaseSystem* System();

    bool ticking_ = false;
};

}  // namespace quistel
