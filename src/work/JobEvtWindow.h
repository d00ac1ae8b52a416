#pragma once

#include <optional>

#include "config/EventCfgSon.h"
#include "ui/BaseWindow.h"
#include "work/OnceReward.h"

namespace quistel {

class Node;

// The job event's card: its story and picture, its reward, and take / double with a video /
// dismiss. Whichever button handles it, the event is no longer offered; its reward is paid
// once at most.
class JobEvtWindow : public BaseWindow {
  public:
    static constexpr int kGoldId = 10000;
    static constexpr const char* kPictureGroup = "job_bg";
    // AD_Support: the take button alone, both, or the video alone.
    static constexpr int kTakeOnly = 0;
    static constexpr int kVideoOnly = 2;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitData(const EventCfgSon& ecs);

  private:
    void ShowButtons(int adSupport);
    void Take();
    void WatchAd();
    void Dismiss();
    // Pays `amount` of the event's reward (nothing for 0 or less), tells the job service the
    // event is handled and closes.
    void HandleEvt(int amount);

    std::optional<EventCfgSon> ecs_;
    OnceReward reward_;
    Node* rewardBtn_ = nullptr;
    Node* watchAdBtn_ = nullptr;
    float rewardBtnX_ = 0;
    float watchAdBtnX_ = 0;
};

}  // namespace quistel
