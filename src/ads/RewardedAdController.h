#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/MonoSingleton.h"
#include "engine/Scheduler.h"
#include "platform/AdNetwork.h"

namespace quistel {

class AdCallbackListener;

// Rewarded videos: starts the ad network, keeps the five placements loaded (a failed load is
// tried again every 3 seconds until one succeeds), plays a video and runs the caller's reward
// when the network reports it. While the app version is under review no video is shown and
// the reward is paid at once.
class RewardedAdController : public MonoSingleton<RewardedAdController> {
  public:
    static constexpr double kReloadSeconds = 3;
    static constexpr const char* kNoVideo = "暂无视频广告！";

    // The placements, from the settings "/ads/placements/..." when the controller is made.
    static inline std::string work_quick_ID;
    static inline std::string hp_buy_ID;
    static inline std::string rand_event_ID;
    static inline std::string offline_award_ID;
    static inline std::string skip_level_ID;

    RewardedAdController();
    ~RewardedAdController() override;

    // Plays a video for adID; cb runs once, when that video's reward is earned.
    void showVideoAd(const std::string& adID, std::function<void()> cb);
    // Loads adID behind the loading mask, which goes when the load answers.
    void loadVideoAd(const std::string& adID);
    bool hasAdReady(const std::string& adID);
    // The preference that keeps the player's personalisation level for the next start: the
    // network itself forgets it with the run.
    static constexpr const char* kPersonalizedKey = "PersonalizedAdsLevel";

    // 0 personalised ads, 1 not personalised; kept in the preferences. False when the
    // preferences could not be written, so the level holds for this run only.
    bool SetPersonalized(int personalizedNumber);
    int GetPersonalized() const;

    // Whether a reload loop runs for the placement.
    bool IsReloading(const std::string& adID) const;

    // The first enabling is the controller's creation: it starts the network.
    void OnEnable() override;
    void OnDestroy() override;

    std::map<std::string, bool> ReloadStatusDic;
    std::map<std::string, Scheduler::TaskId> CoroutineDIC;
    AdNetwork* rewardedVideo = nullptr;
    std::function<void()> rewardCB;
    static inline std::shared_ptr<AdCallbackListener> callbackListener;

  private:
    void OnInitSuccess();
    void OnLoaded(const std::string& placementId);
    void OnLoadFailed(const std::string& placementId);
    void StartReloadLoop(const std::string& placementId);
    void StopReloadLoop(const std::string& placementId);
    void OnReward(const nlohmann::json& callbackInfo);
    void HideOwnMask(const std::string& placementId);
    static void ReadPlacements();
    // The kept level; 0 (personalised) when none was kept or it is no level.
    static int SavedPersonalized();

    AdNetwork::SubscriptionId rewardSubscription_ = 0;
    // Placements whose load shows the loading mask until it answers.
    std::map<std::string, bool> maskFor_;
    bool created_ = false;
};

}  // namespace quistel
