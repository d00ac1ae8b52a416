#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace quistel {

class JobCellSc;
class Node;

// The page of the job window: opening it unlocks every career the player now qualifies for,
// then it shows one card per career held and one locked card per career still to win, two to
// a row, the first held card alone and centred on the first row.
class JobPageSc : public Component {
  public:
    static constexpr const char* jobCellPre = "JobCell";
    static constexpr const char* jobCellContainerPre = "JobCellContainer";
    static constexpr const char* jobUnlockCell = "JobUnlockCell";
    static constexpr const char* kListPath = "SafeArea/Scroller";
    // The node that holds every card, the list's one cell.
    static constexpr const char* kCardsName = "Cards";
    static constexpr const char* kUnlockedSuffix = "职业已解锁";
    // The gap between the two cards of a row: the first card, moved by half its width and
    // half this gap, stands in the middle of its row.
    static constexpr float kColumnGap = 20;
    static constexpr float kRowGap = 24;
    // Room above the first row and below the last for the chosen card's ring.
    static constexpr float kEdge = 14;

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

    // The card marked as chosen, or nullptr.
    JobCellSc* CurCellSc = nullptr;
    // The held-career cards in the order of the player's lines.
    const std::vector<JobCellSc*>& Cells() const { return jobCList; }

  private:
    void initPannel();
    void UnlockCareers();
    void AddHeldCards(Node& cards);
    void AddLockedCards(Node& cards);
    // Places the cards two to a row, from the top, and makes their holder as high as its rows.
    static void LayOut(Node& cards);

    // The content: every card, shown by the page's list as its one cell.
    std::shared_ptr<Node> content;
    std::vector<JobCellSc*> jobCList;
    bool built_ = false;
};

}  // namespace quistel
