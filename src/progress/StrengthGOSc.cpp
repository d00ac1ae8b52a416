/*
 * Keeps the live stamina and its refill counter, and writes both to the player system after a
 * change. Set-up loads the saved values and credits the time since the last exit; after that a
 * one-second tick counts on, and a return from the background credits its gap in one step. Both
 * gaps go through initTimeByGap, so closed and background time follow the same arithmetic. The cap
 * and the refill period are copied from TheGameUtils at set-up, so the global constants must be
 * applied before it.
 */
#include "progress/StrengthGOSc.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "core/EventManager.h"
#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/Scheduler.h"
#include "platform/AppEnvironment.h"
#include "progress/TheGameUtils.h"

namespace quistel {

namespace {

std::int64_t NowUnix() { return AppEnvironment::Get().clock->UnixSeconds(); }

// The whole text must be a number: "12a" gives 0, just as an empty text does.
std::int64_t ParseTime(const std::string& text) {
    std::int64_t value = 0;
    if (text.empty()) return 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

IPlayerBaseModel* StrengthGOSc::Model() { return QuistelGame::Interface().GetModel<IPlayerBaseModel>(); }

IPlayerBaseSystem* StrengthGOSc::System() { return QuistelGame::Interface().GetSystem<IPlayerBaseSystem>(); }

void StrengthGOSc::initOnce() {
    if (!haveInited) initData();
}

void StrengthGOSc::initData() {
    haveInited = true;
    MaxStrenNum = TheGameUtils::Max_Vitality;
    AddStrenTime = TheGameUtils::Vitality_Recover_Rate;
    IPlayerBaseSystem* system = System();
    IPlayerBaseModel* model = Model();
    const std::int64_t last = system != nullptr ? ParseTime(system->GetLastTime()) : 0;
    const std::int64_t now = NowUnix();
    if (model != nullptr) StrenCountTime = model->StrenCountTime();
    if (system != nullptr) CurrStrenNum = system->GetStrength();
    // The saved counter and stamina must be loaded before this, because the gap is added on top of
    // them. A last exit time of 0 makes the gap reach back to 1970, which fills the bar when the
    // refill period is positive.
    initTimeByGap(now - last);
    // initData can be called again directly; the flag keeps a second tick from doubling the refill
    // speed.
    if (!ticking_) {
        ticking_ = true;
        Engine::Get().GetScheduler().Every(1, [this] { OnSecond(); }, &GetNode());
    }
    updateSaveData();
    updateView();
}

bool StrengthGOSc::changeStrenNum(int num) {
    // Before set-up the cap is 0: a change now would clamp the saved stamina away.
    initOnce();
    const std::int64_t result = static_cast<std::int64_t>(CurrStrenNum) + num;
    if (result < 0) return false;
    // Adding 6 to 7 with a cap of 10 gives 10, and the surplus is dropped. The counter restarts
    // with a full bar, so the next point spent waits a whole period; below the cap a change leaves
    // the counter as it is.
    if (result >= MaxStrenNum) {
        CurrStrenNum = MaxStrenNum;
        StrenCountTime = 0;
    } else {
        CurrStrenNum = static_cast<int>(result);
    }
    updateSaveData();
    updateView();
    return true;
}

// With cap 10, period 300, stamina 7 and counter 200, a gap of 500 makes 700 seconds: 2 points and
// 100 seconds left over, so 9 and 100. A gap of 1000 makes 4 points, which reaches the cap and
// clears the counter. Without a positive period no points are earned and the seconds are only
// stored, limited to the range of int.
void StrengthGOSc::initTimeByGap(std::int64_t _timeGap) {
    const std::int64_t t = static_cast<std::int64_t>(StrenCountTime) + std::max<std::int64_t>(_timeGap, 0);
    const std::int64_t period = AddStrenTime;
    std::int64_t points = 0;
    if (period > 0) {
        StrenCountTime = static_cast<int>(t % period);
        points = t / period;
    } else {
        StrenCountTime = static_cast<int>(std::min<std::int64_t>(t, std::numeric_limits<int>::max()));
    }
    if (CurrStrenNum < MaxStrenNum) {
        const std::int64_t sum = static_cast<std::int64_t>(CurrStrenNum) + points;
        if (sum < MaxStrenNum) {
            CurrStrenNum = static_cast<int>(sum);
            return;
        }
    }
    ClampToCap();
}

void StrengthGOSc::ClampToCap() {
    CurrStrenNum = MaxStrenNum;
    StrenCountTime = 0;
}

// The player system takes both values; when there is only a model, just the counter is written.
void StrengthGOSc::updateSaveData() {
    if (IPlayerBaseSystem* system = System()) {
        system->SetStrenCountTime(StrenCountTime);
        system->SetStrength(CurrStrenNum);
    } else if (IPlayerBaseModel* model = Model()) {
        model->SetStrenCountTime(StrenCountTime);
    }
}

void StrengthGOSc::updateView() { EventManager::SendMessage(Constant::EventName::UpdateStrenView); }

void StrengthGOSc::OnSecond() {
    // While the game is in the background its return credits the whole gap at once.
    if (lastPauseTime != 0) return;
    if (CurrStrenNum < MaxStrenNum) {
        ++StrenCountTime;
        if (AddStrenTime > 0 && StrenCountTime >= AddStrenTime) {
            ++CurrStrenNum;
            StrenCountTime = 0;
        }
        updateSaveData();
    }
    // Sent at a full bar too, so listeners are told every foreground second.
    updateView();
}

void StrengthGOSc::OnApplicationPause(bool paused) {
    if (paused) {
        lastPauseTime = NowUnix();
        return;
    }
    // A return with no move to the background before it has nothing to credit; the pause
    // time is used once, so a second return cannot credit the same gap again.
    if (lastPauseTime == 0) return;
    const std::int64_t gap = NowUnix() - lastPauseTime;
    lastPauseTime = 0;
    // Before set-up the cap is 0 and crediting would clamp the stamina to it. The pause time is
    // already cleared by then, so the tick is not held back later.
    if (!haveInited) return;
    initTimeByGap(gap);
    updateSaveData();
    updateView();
}

// Writes to the player system passed in, not the one System() looks up, and changes nothing here.
void StrengthGOSc::WriteInto(IPlayerBaseSystem& player) const {
    player.SetStrenCountTime(StrenCountTime);
    player.SetStrength(CurrStrenNum);
}

void StrengthGOSc::OnDestroy() {
    ticking_ = false;
    MonoSingleton<StrengthGOSc>::OnDestroy();
}

}  // namespace quistel
