/*
 * Decides when a visitor comes and who it is. OnInit turns the table into running weight sums, the
 * game start event sets the clock going, and Update draws a visitor once the interval has passed
 * and announces it with a spawn event. The visitor stays in mInfos until its over event arrives,
 * which also restarts a stopped clock.
 */
#include "house/SmallAmphitheaterSystem.h"

#include <algorithm>
#include <cmath>

#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/IReadOnlyTheatreConfigModel.h"
#include "core/SaturatingMath.h"
#include "engine/Engine.h"
#include "engine/SomeUtils.h"
#include "house/GameStartEvent.h"
#include "house/SmallAmphitheaterOverEvent.h"
#include "house/SpawnSmallAmphitheaterEvent.h"
#include "platform/Log.h"

namespace quistel {

namespace {
constexpr int kVisitorIntervalRow = 13;

// The game's own clock: it never goes back, whatever the wall clock does.
double Now() { return Engine::Get().Time(); }
}  // namespace

void SmallAmphitheaterSystem::OnInit() {
    if (auto* globals = GetContainer().GetModel<IReadOnlyGlobalConfigModel>()) {
        // Without this row mIntervalTime keeps its default.
        if (auto* row = globals->GetGlobalConstDict().find(kVisitorIntervalRow); row != nullptr && *row)
            mIntervalTime = (*row)->Value;
    }
    mIdArr.clear();
    mWeightArr.clear();
    mAllWeightValue = 0;
    if (auto* theatre = GetContainer().GetModel<IReadOnlyTheatreConfigModel>()) {
        for (const auto& [id, visitor] : theatre->GetSmallAmphitheaterDictById()) {
            mIdArr.push_back(id);
            // The content check refuses negative weights; one that comes anyway draws nothing.
            mAllWeightValue = SaturatingAdd(mAllWeightValue, std::max(0, visitor->Weight));
            mWeightArr.push_back(mAllWeightValue);
        }
    }
    if (mAllWeightValue <= 0) Log::Get().warn("小剧场访客的权重合计为 0，没有访客会来");
    mInfos.clear();
    mIsExistNormalType = false;
    GetContainer().RegisterEvent<GameStartEvent>([this](const GameStartEvent&) { OnGameStart(); });
    GetContainer().RegisterEvent<SmallAmphitheaterOverEvent>(
        [this](const SmallAmphitheaterOverEvent& e) { OnVisitorOver(e.Id); });
}

// The first visitor also waits a full interval, counted from here.
void SmallAmphitheaterSystem::OnGameStart() {
    mStarted = true;
    mGameStartTime = Now();
}

void SmallAmphitheaterSystem::SetTriggerTime(int time) {
    mTriggerTime = time;
    // Zero leaves the interval as it is.
    if (time != 0) mIntervalTime = time;
}

// Takes a table position counted from 1, not a visitor's Id: 3 is stored as index 2. It stays in
// force for later arrivals.
void SmallAmphitheaterSystem::SetForceThing(int id) {
    if (id < 1 || id > static_cast<int>(mIdArr.size())) {
        Log::Get().warn("小剧场只有 {} 位访客，不能指定第 {} 位", mIdArr.size(), id);
        return;
    }
    mForceThing = id - 1;
}

// The first sum above r wins. With sums 10, 10 and 40, r = 9 gives row 0 and r = 10 gives row 2;
// row 1, of weight zero, adds no range and is never drawn.
int SmallAmphitheaterSystem::PositionOf(int r) const {
    for (std::size_t i = 0; i < mWeightArr.size(); ++i)
        if (mWeightArr[i] > r) return static_cast<int>(i);
    return -1;
}

int SmallAmphitheaterSystem::CountOf(AmphitheaterType type) const {
    return static_cast<int>(std::count_if(mInfos.begin(), mInfos.end(),
                                          [type](const auto& entry) { return entry.second->Type.Value() == type; }));
}

void SmallAmphitheaterSystem::Update() {
    if (!mStarted || Now() - mGameStartTime <= mIntervalTime) return;
    int position = mForceThing;
    if (position == -1 && mAllWeightValue > 0) {
        const double drawn = std::floor(SomeUtils::RandomUnit() * static_cast<double>(mAllWeightValue));
        // The clamp covers a draw of exactly 1, which would give the total itself and match no
        // row.
        position = PositionOf(std::clamp(static_cast<int>(drawn), 0, mAllWeightValue - 1));
    }
    if (position < 0) return;
    auto* theatre = GetContainer().GetModel<IReadOnlyTheatreConfigModel>();
    const auto* row = theatre != nullptr
                          ? theatre->GetSmallAmphitheaterDictById().find(mIdArr[static_cast<std::size_t>(position)])
                          : nullptr;
    if (row == nullptr || !*row) return;
    const SmallAmphitheaterConfig& visitor = **row;
    const bool normal = static_cast<AmphitheaterType>(visitor.Type) == AmphitheaterType::Normal;
    // A visitor already present, or a second Normal one, is turned down without touching
    // mGameStartTime, so the next Update draws again instead of waiting another interval.
    if (!mInfos.contains(visitor.Id) && (!normal || !mIsExistNormalType)) {
        auto info = std::make_shared<const SmallAmphitheaterInfo>(visitor);
        mInfos[visitor.Id] = info;
        mGameStartTime = Now();
        if (normal) mIsExistNormalType = true;
        // Last: a stage with nowhere for the visitor to stand sends it away at once.
        GetContainer().SendEvent(SpawnSmallAmphitheaterEvent{info});
    }
    // Checked after the event, so a visitor sent away during it no longer counts.
    if (CountOf(AmphitheaterType::Reward) == 2 && mIsExistNormalType) mStarted = false;
}

// An id not on stage is ignored. The arrival time is kept: with an interval of 5, an arrival at
// 100 and a departure at 120, the next Update may already bring someone.
void SmallAmphitheaterSystem::OnVisitorOver(int id) {
    auto found = mInfos.find(id);
    if (found == mInfos.end()) return;
    if (found->second->Type.Value() == AmphitheaterType::Normal) mIsExistNormalType = false;
    mInfos.erase(found);
    mStarted = true;
}

}  // namespace quistel
