#pragma once

#include <functional>
#include <string>

#include "platform/AdNetwork.h"

namespace quistel {

// Hears the rewarded-video object's notifications: loads, playing, closing. Rewards are paid
// by the reward event, not here.
class AdCallbackListener : public IRewardedVideoListener {
  public:
    std::function<void(const std::string&)> OnRewardedVideoAdLoadedAction;
    std::function<void(const std::string&)> OnRewardedVideoAdLoadFailAction;
    std::function<void()> ONRewardedVideoAdPlayClosedAction;
    // A video closed before its end: whatever it was to pay must not be paid later.
    std::function<void(const std::string&)> OnRewardedVideoAdPlayClosedUnrewardedAction;
    // The banner a failed video shows.
    std::function<void(const std::string&)> OnRewardedVideoAdPlayFailAction;
    // A video that failed or was left before its reward has used up its placement.
    std::function<void(const std::string&)> ReloadAction;
    // Hides the loading mask when a load or a video answers.
    std::function<void(const std::string&)> closeMASK;

    void onRewardedVideoAdLoaded(const std::string& placementId) override;
    void onRewardedVideoAdLoadFail(const std::string& placementId,
                                   const std::string& error) override;
    void onRewardedVideoAdPlayStart(const std::string& placementId) override;
    void onRewardedVideoAdPlayEnd(const std::string& placementId) override;
    void onRewardedVideoAdPlayFail(const std::string& placementId,
                                   const std::string& message) override;
    void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward) override;
    void onRewardedVideoAdPlayClicked(const std::string& placementId) override;
    void onReward(const std::string& placementId) override;
    void startLoadingADSource(const std::string& placementId) override;
    void finishLoadingADSource(const std::string& placementId) override;
    void failToLoadADSource(const std::string& placementId, const std::string& error) override;
    void startBiddingADSource(const std::string& placementId) override;
    void finishBiddingADSource(const std::string& placementId) override;
    void failBiddingADSource(const std::string& placementId, const std::string& error) override;
};

}  // namespace quistel
