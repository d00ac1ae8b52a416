#pragma once

#include <vector>

#include "engine/Component.h"

namespace quistel {

class IWorkModel;
class JobCellSc;
class Node;

// The page of the job window: opening it unlocks every career the player now qualifies for,
// then it shows one card per career held and one locked card per career still to win.
class JobPageSc : public Component {
  public:
    // The live page, or nullptr when the job window is not open.
    static inline JobPageSc* Ins = nullptr;

    JobPageSc();
    ~JobPageSc() override;

    void Start() override;
    void OnDestroy() override;

    // Gives each held card its line's current job again (a promotion renames it) and
    // refreshes them all.
    void UpdateView();
    // Refreshes every card, so the chosen mark follows CurCellSc.
    void ChangeJob();

    JobCellSc* CurCellSc = nullptr;
    const std::vector<JobCellSc*>& Cells() const { return jobCList_; }

  private:
    void initPannel();

    std::vector<JobCellSc*> jobCList_;
    bool built_ = false;
};

}  // namespace quistel
