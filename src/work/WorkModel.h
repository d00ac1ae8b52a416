/*
 * Holds the work state in memory and hands it out by reference. Callers change it in place; OnInit
 * has to run first, because it fetches the storage that every Save method writes to.
 */
#pragma once

#include "work/IWorkModel.h"

namespace quistel {

class IStorage;

// The job held, experience per career line and the job events on offer.
class WorkModel : public IWorkModel {
public:
    static constexpr int kStartingJob = 10001000;

    ObservableValue<int>& NowWorkID() override { return nowWorkId_; }
    // A change through this reference is not stored until SaveJobExpDic is called.
    JobExpDicType& JobExpDic() override { return jobExpDic_; }
    std::vector<int>& JobEvtShowed() override { return jobEvtShowed_; }
    ObservableValue<int>& DailyJobEvtTimes() override { return dailyJobEvtTimes_; }
    std::vector<int>& UniqueEvtIds() override { return uniqueEvtIds_; }
    ObservableValue<std::int64_t>& OfflinePaidTo() override { return offlinePaidTo_; }
    void SaveJobExpDic() override;
    void SaveJobEvtShowed() override;
    void SaveUniqueEvtIds() override;

protected:
    void OnInit() override;

private:
    // Null until OnInit; the Save methods use it without a check.
    IStorage* storage_ = nullptr;
    ObservableValue<int> nowWorkId_{kStartingJob};
    JobExpDicType jobExpDic_;
    std::vector<int> jobEvtShowed_;
    ObservableValue<int> dailyJobEvtTimes_{0};
    std::vector<int> uniqueEvtIds_;
    ObservableValue<std::int64_t> offlinePaidTo_{0};
};

}  // namespace quistel
