/*
 * Loads the work data from storage once and writes changes back. The observable numbers save
 * themselves through listeners, while the dictionary and the two lists are plain containers, saved
 * when their Save method is called.
 */
#include "work/WorkModel.h"

#include "core/IStorage.h"

namespace quistel {

void WorkModel::OnInit() {
    storage_ = GetContainer().GetUtility<IStorage>();
    // The present value is the fallback, so a save without the key leaves kStartingJob.
    nowWorkId_.SetValueWithoutEvent(storage_->Load("NowWorkID", nowWorkId_.Value()));
    jobExpDic_ = storage_->Load("JobExpDic", jobExpDic_);
    jobEvtShowed_ = storage_->Load("JobEvtShowed", jobEvtShowed_);
    dailyJobEvtTimes_.SetValueWithoutEvent(storage_->Load("DailyJobEvtTimes", dailyJobEvtTimes_.Value()));
    uniqueEvtIds_ = storage_->Load("UniqueEvtIds", uniqueEvtIds_);
    offlinePaidTo_.SetValueWithoutEvent(storage_->Load("OfflinePaidTo", offlinePaidTo_.Value()));
    // Listeners are added after loading, so loading writes nothing back.
    nowWorkId_.Register([this](const int& v) { storage_->Save("NowWorkID", v); });
    dailyJobEvtTimes_.Register([this](const int& v) { storage_->Save("DailyJobEvtTimes", v); });
    offlinePaidTo_.Register([this](const std::int64_t& v) { storage_->Save("OfflinePaidTo", v); });
}

void WorkModel::SaveJobExpDic() { storage_->Save("JobExpDic", jobExpDic_); }
void WorkModel::SaveJobEvtShowed() { storage_->Save("JobEvtShowed", jobEvtShowed_); }
void WorkModel::SaveUniqueEvtIds() { storage_->Save("UniqueEvtIds", uniqueEvtIds_); }

}  // namespace quistel
