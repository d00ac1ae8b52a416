#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/IAdNetworkHost.h"

namespace quistel {

// What a rewarded-video object reports, in the order a phone ad network would.
class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void onRewardedVideoAdLoaded(const std::string& placementId) = 0;
    virtual void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& error) = 0;
    virtual void onRewardedVideoAdPlayStart(const std::string& placementId) = 0;
    virtual void onRewardedVideoAdPlayEnd(const std::string& placementId) = 0;
    virtual void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& placementId) = 0;
    virtual void onReward(const std::string& placementId) = 0;
    virtual void startLoadingADSource(const std::string& placementId) = 0;
    virtual void finishLoadingADSource(const std::string& placementId) = 0;
    virtual void failToLoadADSource(const std::string& placementId, const std::string& error) = 0;
    virtual void startBiddingADSource(const std::string& placementId) = 0;
    virtual void finishBiddingADSource(const std::string& placementId) = 0;
    virtual void failBiddingADSource(const std::string& placementId, const std::string& error) = 0;
};

// The desktop stand-in for a rewarded-video ad network. It behaves as the settings under
// "/ads" say: "mode" "fill" (every load fills, a video plays), "nofill" (every load fails
// for want of an ad) or "fail" (loads fill but playing fails); a load answers after
// "loadSeconds", and a video plays on the host's screen counting down "fillSeconds" before
// the reward is reported. Answers arrive through the host, on the main thread, like a phone
// network's callbacks; a network without a host cannot start.
class AdNetwork {
  public:
    enum class Mode { Fill, NoFill, Fail };

    struct InitListener {
        std::function<void()> initSuccess;
        std::function<void(const std::string& message)> initFail;
    };
    using RewardHandler = std::function<void(const nlohmann::json& callbackInfo)>;
    using SubscriptionId = std::uint64_t;

    // The process-wide network; Reset forgets everything (a test, a new run).
    static AdNetwork& Get();
    static void Reset();

    // The mode the settings name; an unknown name is reported and read as "fill".
    static Mode ModeFromSettings();

    // The game the network runs in; given before initSDK.
    void SetHost(std::shared_ptr<IAdNetworkHost> host) { host_ = std::move(host); }

    void setLogDebug(bool on) { debug_ = on; }
    bool LogDebug() const { return debug_; }
    // Starts the network; the listener hears the outcome on the next frame. An empty id or
    // key fails the start.
    void initSDK(const std::string& appId, const std::string& appKey, InitListener listener);
    bool IsStarted() const { return started_; }

    // The rewarded-video object: this network once it has started, nothing before.
    AdNetwork* GetRewardedVideo() { return started_ ? this : nullptr; }

    // Rewarded-video operations.
    void setListener(IRewardedVideoListener* listener) { listener_ = listener; }
    void loadAd(const std::string& placementId, const std::map<std::string, std::string>& extras = {});
    bool hasAdReady(const std::string& placementId) const;
    // The placement's state as text, for the log.
    std::string checkAdStatus(const std::string& placementId) const;
    void showAd(const std::string& placementId, const std::map<std::string, std::string>& extras = {});
    bool IsPlaying() const { return playing_ != nullptr; }
    // Ends the video on the screen before its countdown: closed without a reward.
    void SkipPlaying();
    // The reward event: every subscriber hears each reward with the callback information.
    SubscriptionId SubscribeReward(RewardHandler handler);
    void UnsubscribeReward(SubscriptionId id);
    // Sends the reward event again for the last video (a network that reports twice).
    void RepeatLastReward();
    // Drops every loaded video, as a network does when its ads expire.
    void ExpireReadyAds();

    void setPersonalizedAdState(int level) { personalized_ = level; }
    int getPersonalizedAdState() const { return personalized_; }

    // Loads asked for so far, per placement (tests and the log).
    int LoadRequests(const std::string& placementId) const;

  private:
    struct Playing;

    void FinishLoad(const std::string& placementId);
    void Countdown();
    void FinishVideo(bool rewarded);
    void SendReward(const nlohmann::json& info);

    bool debug_ = false;
    bool started_ = false;
    int personalized_ = 0;
    IRewardedVideoListener* listener_ = nullptr;
    std::map<std::string, bool> ready_;
    std::map<std::string, bool> loading_;
    std::map<std::string, int> loadRequests_;
    std::map<SubscriptionId, RewardHandler> rewardHandlers_;
    SubscriptionId nextSubscription_ = 1;
    nlohmann::json lastReward_;
    std::shared_ptr<IAdNetworkHost> host_;
    std::shared_ptr<Playing> playing_;
    // Routines of an earlier network carry an older generation and do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quistel
