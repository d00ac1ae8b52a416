#pragma once

#include <cstdint>
#include <vector>

#include "base/OrderedMap.h"
#include "config/EventCfgSon.h"
#include "config/JobConfigSon.h"
#include "engine/MonoSingleton.h"
#include "engine/Scheduler.h"

namespace quistel {

class IPlayerBaseSystem;
class IWorkModel;
class JobEvtBtnSc;
class Node;

// The job service: pays the salary and the job experience every few seconds, promotes along
// the career line, draws the random job events and offers the income earned while away.
class JobSgltSc : public MonoSingleton<JobSgltSc> {
public:
    static constexpr float TOTAL_SEC_ONE_DAY_F = 86400.f;
    // The buff that adds gold per day to the salary.
    static constexpr int kSalaryBuff = 1001;
    // The lobby's book panel holds this many event buttons; never more events are offered.
    static constexpr int kEventButtonCount = 3;

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The current job's salary per second.
    float CurrJobSalaryPerSec() const;
    // The salary per second with the salary buff.
    float GetCurrPerSecTotalSalary() const;
    static float getSalaryByTime(int deltaTime, int salary);
    // The experience of the career line whose current job is `id`; 0 when it has none.
    int GetExp(int id) const;
    // The event was handled: it is no longer offered and its button hides.
    void CloseEvt(int id);
    // The career line of job `id` is held now: its first job leaves FirstIdsPerType.
    void TryToRemoveOneType(int id);

    // The job record, or nullptr when the table has none.
    const JobConfigSon* FindJob(int id) const;

    // The one cap of the offline income in seconds, shown by the offer window and paid.
    static int OfflineCapSeconds();
    // The gold offered for `gapSeconds` away: nothing unless the gap exceeds MIN_OFFLINE_GAP,
    // never more than the cap, nothing for a gap below zero.
    static std::int64_t OfflineOffer(int jobSalary, std::int64_t gapSeconds);

    OrderedMap<int, JobConfigSon> JobDicById;
    OrderedMap<int, JobConfigSon> FirstIdsPerType;
    OrderedMap<int, EventCfgSon> EventCfgSonDic;
    std::vector<JobEvtBtnSc*> evtBtnList;
    Node* winBook = nullptr;

private:
    void initData();
    void repeatAction();
    void randomEvt();
    void checkJobLevelUp();

    IPlayerBaseSystem* PBS = nullptr;
    IWorkModel* mWorkModel = nullptr;
    int repeatI = 0;
    Scheduler::TaskId tickTask_ = 0;
    bool paused_ = false;
};

}  // namespace quistel
