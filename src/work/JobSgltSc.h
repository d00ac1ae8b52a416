#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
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
    // The gold a salary of `goldPerDay` earns in `seconds`, truncated; exact where a salary per
    // second in float is not (it can fall just below a whole gold and lose it).
    static std::int64_t SalaryFor(std::int64_t goldPerDay, std::int64_t seconds);
    // The gold the current job with its salary buff earns in `seconds`, truncated.
    std::int64_t TotalSalaryFor(std::int64_t seconds) const;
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

    // Offers event `id` on a free button as a draw would; false when it has no record or no
    // button is free.
    bool OfferEvent(int id);

    // The gold of the last offline offer made this run; 0 when none was.
    int LastOfflineOffer = 0;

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

    void BuildTables();
    const OrderedMap<int, JobConfigSon>& Jobs() const;
    // Asked of the container each time: another account's login replaces its models.
    IWorkModel* Work() const;
    IPlayerBaseSystem* Player() const;
    // NowWorkID names a job of the table and is a key of JobExpDic.
    void RestoreCurrentJob();
    int& CurrentExp();
    void MakeEventButtons();
    bool ButtonsAlive();
    JobEvtBtnSc* FreeButton();
    bool ShowOnFreeButton(int id);
    // Offers the gold of `gapSeconds` away; an offer records that the time up to now was offered.
    void OfferOffline(std::int64_t gapSeconds);
    void RecordOfflineOffered();
    void OpenOfflineWindow(int money);
    std::int64_t TotalSalaryPerDay() const;

    int repeatI = 0;
    Scheduler::TaskId tickTask_ = 0;
    std::weak_ptr<Node> book_;
    std::vector<std::weak_ptr<Node>> buttonNodes_;
    bool inited_ = false;
    bool paused_ = false;
    std::int64_t pausedAt_ = 0;
    int reportedMissingJob_ = 0;
    // What the offline window shows now: a return while it is still open adds to it.
    int offlineShown_ = 0;
    std::mt19937 rng_{std::random_device{}()};
    // From 0 to 1, both included.
    std::uniform_real_distribution<float> draw_{0.f, std::nextafter(1.f, 2.f)};
};

}  // namespace quistel
