#include "house/SmallAmphitheaterSystem.h"

#include "config/IReadOnlyGlobalConfigModel.h"
#include "config/IReadOnlyTheatreConfigModel.h"
#include "core/SaturatingMath.h"

namespace quistel {

namespace {
constexpr int kVisitorIntervalRow = 13;
}

void SmallAmphitheaterSystem::OnInit() {
    if (auto* globals = GetContainer().GetModel<IReadOnlyGlobalConfigModel>()) {
        if (auto* row = globals->GetGlobalConstDict().find(kVisitorIntervalRow); row != nullptr && *row)
            mIntervalTime = (*row)->Value;
    }
    mIdArr.clear();
    mWeightArr.clear();
    mAllWeightValue = 0;
    if (auto* theatre = GetContainer().GetModel<IReadOnlyTheatreConfigModel>()) {
        for (const auto& [id, visitor] : theatre->GetSmallAmphitheaterDictById()) {
            mIdArr.push_back(id);
            mAllWeightValue = SaturatingAdd(mAllWeightValue, visitor->Weight);
            mWeightArr.push_back(mAllWeightValue);
        }
    }
}

}  // namespace quistel
