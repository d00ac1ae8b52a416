#include "work/JobSgltSc.h"

#include <algorithm>

#include "core/QuistelGame.h"
#include "house/IBuffModel.h"
#include "progress/TheGameUtils.h"
#include "work/IWorkModel.h"

namespace quistel {

void JobSgltSc::Start() {}

void JobSgltSc::OnDestroy() { MonoSingleton<JobSgltSc>::OnDestroy(); }

void JobSgltSc::OnApplicationPause(bool paused) { paused_ = paused; }

const JobConfigSon* JobSgltSc::FindJob(int id) const { return JobDicById.find(id); }

float JobSgltSc::CurrJobSalaryPerSec() const {
    if (mWorkModel == nullptr) return 0;
    const JobConfigSon* job = FindJob(mWorkModel->NowWorkID().Value());
    return job != nullptr ? static_cast<float>(job->Job_Salary) / TOTAL_SEC_ONE_DAY_F : 0;
}

float JobSgltSc::GetCurrPerSecTotalSalary() const {
    const IBuffModel* buffs = QuistelGame::Exists() ? QuistelGame::Interface().GetModel<IBuffModel>() : nullptr;
    const int buff = buffs != nullptr ? buffs->GetBuffAddition(kSalaryBuff) : 0;
    return CurrJobSalaryPerSec() + static_cast<float>(buff) / TOTAL_SEC_ONE_DAY_F;
}

float JobSgltSc::getSalaryByTime(int deltaTime, int salary) {
    return static_cast<float>(salary) / TOTAL_SEC_ONE_DAY_F * static_cast<float>(deltaTime);
}

int JobSgltSc::GetExp(int id) const {
    if (mWorkModel == nullptr) return 0;
    const int* exp = mWorkModel->JobExpDic().find(std::to_string(id));
    return exp != nullptr ? *exp : 0;
}

void JobSgltSc::CloseEvt(int) {}

void JobSgltSc::TryToRemoveOneType(int) {}

int JobSgltSc::OfflineCapSeconds() { return TheGameUtils::MAX_OFFLINE_GAP; }

std::int64_t JobSgltSc::OfflineOffer(int jobSalary, std::int64_t gapSeconds) {
    if (gapSeconds <= TheGameUtils::MIN_OFFLINE_GAP) return 0;
    const std::int64_t paid = std::clamp<std::int64_t>(gapSeconds, 0, OfflineCapSeconds());
    return static_cast<std::int64_t>(static_cast<float>(jobSalary) / TOTAL_SEC_ONE_DAY_F * static_cast<float>(paid));
}

void JobSgltSc::initData() {}

void JobSgltSc::repeatAction() {}

void JobSgltSc::randomEvt() {}

void JobSgltSc::checkJobLevelUp() {}

}  // namespace quistel
