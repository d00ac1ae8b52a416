/*
 * Turns the rewarded video's notifications into log lines and, for some of them, into calls of the
 * actions its owner has set. An action that is not set is skipped, so the owner fills in only what
 * it needs. A finished or failed load and a failed video take the mask away, while a failed video
 * or one left early also asks for a reload. The remaining notifications are only logged.
 */
#include "ads/AdCallbackListener.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace quistel {

namespace {

void Notice(const char* name) {
    Log::Get().info(std::string("DEBUG:: ") + name);
}

}  // namespace

void AdCallbackListener::onRewardedVideoAdLoaded(const std::string& placementId) {
    Log::Get().info(fmt::format("Developer onRewardedVideoAdLoaded------{0}", placementId));
    Log::Get().info("DEBUG:: onRewardedVideoAdLoaded");
    if (OnRewardedVideoAdLoadedAction) OnRewardedVideoAdLoadedAction(placementId);
    if (closeMASK) closeMASK(placementId);
}

void AdCallbackListener::onRewardedVideoAdLoadFail(const std::string& placementId,
                                                   const std::string& error) {
    Log::Get().info("DEBUG:: onRewardedVideoAdLoadFail");
    // The error text stays in the log; the action below gets only the placement.
    Log::Get().debug("{}: {}", placementId, error);
    if (OnRewardedVideoAdLoadFailAction) OnRewardedVideoAdLoadFailAction(placementId);
    // The mask shown for this load goes with its answer, or it would cover the game for good.
    if (closeMASK) closeMASK(placementId);
}

void AdCallbackListener::onRewardedVideoAdPlayStart(const std::string&) {
    Notice("onRewardedVideoAdPlayStart");
}

void AdCallbackListener::onRewardedVideoAdPlayEnd(const std::string&) {
    Notice("onRewardedVideoAdPlayEnd");
}

void AdCallbackListener::onRewardedVideoAdPlayFail(const std::string& placementId,
                                                   const std::string& message) {
    Log::Get().info("DEBUG:: onRewardedVideoAdPlayFail");
    Log::Get().info(message);
    // The owner's failure action runs first, so RewardedAdController drops the pending reward
    // before the placement is loaded again.
    if (OnRewardedVideoAdPlayFailAction) OnRewardedVideoAdPlayFailAction(placementId);
    if (closeMASK) closeMASK(placementId);
    if (ReloadAction) ReloadAction(placementId);
}

// An early close runs the unrewarded action, then the reload, then the common close action. After
// a rewarded close no reload is asked for here, because RewardedAdController's reward callback
// loads the placement itself.
void AdCallbackListener::onRewardedVideoAdPlayClosed(const std::string& placementId,
                                                     bool isReward) {
    Log::Get().info("DEBUG:: onRewardedVideoAdPlayClosed");
    Log::Get().info(fmt::format("onRewardedVideoAdPlayClosed： {0} , {1}", placementId, isReward));
    if (!isReward) {
        Log::Get().info("未看完广告不能得到奖励！");
        if (OnRewardedVideoAdPlayClosedUnrewardedAction)
            OnRewardedVideoAdPlayClosedUnrewardedAction(placementId);
        if (ReloadAction) ReloadAction(placementId);
    }
    // Runs for both endings, and does not tell which one it was.
    if (ONRewardedVideoAdPlayClosedAction) ONRewardedVideoAdPlayClosedAction();
}

void AdCallbackListener::onRewardedVideoAdPlayClicked(const std::string&) {
    Notice("onRewardedVideoAdPlayClicked");
}

// Pays nothing: RewardedAdController takes the reward from its own subscription at the network.
void AdCallbackListener::onReward(const std::string&) {
    Notice("onReward");
}

void AdCallbackListener::startLoadingADSource(const std::string&) {
    Notice("startLoadingADSource");
}

void AdCallbackListener::finishLoadingADSource(const std::string&) {
    Notice("finishLoadingADSource");
}

// One source's failure starts no retry; that hangs on onRewardedVideoAdLoadFail.
void AdCallbackListener::failToLoadADSource(const std::string&, const std::string&) {
    Notice("failToLoadADSource");
}

void AdCallbackListener::startBiddingADSource(const std::string&) {
    Notice("startBiddingADSource");
}

void AdCallbackListener::finishBiddingADSource(const std::string&) {
    Notice("finishBiddingADSource");
}

void AdCallbackListener::failBiddingADSource(const std::string&, const std::string&) {
    Notice("failBiddingADSource");
}

}  // namespace quistel
