/*
 * Plays the part of a rewarded-video network using timers and a screen supplied by the host. A
 * placement goes from loading to ready, is used up by being shown, and ends in a reward or an
 * early close. Deferred work holds a weak reference to the network's life token and does nothing
 * once the network is gone. Results reach the single listener, and rewards also go to the
 * subscribers.
 */
#include "platform/AdNetwork.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

// The video on the screen: what is left of its countdown, and its placement.
struct AdNetwork::Playing {
    std::string placementId;
    int secondsLeft = 0;
};

namespace {

// Never freed: the controller that listens to the network lives on the engine's objects, which
// go at exit after ordinary statics would have.
std::unique_ptr<AdNetwork>& Slot() {
    static auto* network = new std::unique_ptr<AdNetwork>();
    return *network;
}

double LoadSeconds() {
    const auto& settings = AppEnvironment::Get().settings;
    if (!settings.Has("/ads/loadSeconds")) return 1.0;
    // A negative setting counts as 0, so the host is not given a negative delay.
    return std::max(0.0, static_cast<double>(settings.GetInt("/ads/loadSeconds", 1)));
}

int FillSeconds() {
    // Clamped as a long long before narrowing, so a huge setting becomes 3600 and does not wrap.
    return static_cast<int>(std::clamp<long long>(AppEnvironment::Get().settings.GetInt("/ads/fillSeconds", 5), 0, 3600));
}

}  // namespace

AdNetwork& AdNetwork::Get() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<AdNetwork>();
    return *slot;
}

void AdNetwork::Reset() {
    auto& slot = Slot();
    // The video is closed while the host is still held. Destroying the network then expires the
    // life token, which silences the callbacks still pending.
    if (slot && slot->playing_ && slot->host_) slot->host_->CloseVideo();
    slot.reset();
}

AdNetwork::Mode AdNetwork::ModeFromSettings() {
    const std::string mode = AppEnvironment::Get().settings.GetString("/ads/mode", "fill");
    if (mode == "fill") return Mode::Fill;
    if (mode == "nofill") return Mode::NoFill;
    if (mode == "fail") return Mode::Fail;
    Log::Get().warn("广告设置 /ads/mode 的值 \"{}\" 无法识别，按 \"fill\" 处理", mode);
    return Mode::Fill;
}

void AdNetwork::initSDK(const std::string& appId, const std::string& appKey, InitListener listener) {
    // Without a host there is nothing to defer the answer with, so this failure is reported inside
    // the call, unlike the others.
    if (!host_) {
        Log::Get().error("广告网络没有运行它的游戏，无法启动");
        if (listener.initFail) listener.initFail("the network has no host");
        return;
    }
    std::weak_ptr<int> alive = alive_;
    const bool ok = !appId.empty() && !appKey.empty();
    host_->Later(0, [this, alive, ok, listener = std::move(listener)] {
        if (alive.expired()) return;
        if (!ok) {
            if (listener.initFail) listener.initFail("app id or app key is empty");
            return;
        }
        started_ = true;
        if (listener.initSuccess) listener.initSuccess();
    });
}

void AdNetwork::loadAd(const std::string& placementId, const std::map<std::string, std::string>& extras) {
    // Counts each request, including those ignored on the next lines because the network has not
    // started or a load is already under way.
    ++loadRequests_[placementId];
    if (debug_) Log::Get().debug("AdNetwork: load {} ({} extras)", placementId, extras.size());
    if (!started_ || loading_[placementId]) return;
    loading_[placementId] = true;
    if (listener_ != nullptr) listener_->startLoadingADSource(placementId);
    std::weak_ptr<int> alive = alive_;
    host_->Later(LoadSeconds(), [this, alive, placementId] {
        if (!alive.expired()) FinishLoad(placementId);
    });
}

void AdNetwork::FinishLoad(const std::string& placementId) {
    // Cleared before the listener is told, so that a listener may ask for a new load from its
    // callback.
    loading_[placementId] = false;
    // The mode is read when the load ends, so a setting changed during the wait applies. Fail mode
    // counts as loaded here and fails only when shown.
    if (ModeFromSettings() == Mode::NoFill) {
        ready_[placementId] = false;
        if (listener_ != nullptr) {
            listener_->failToLoadADSource(placementId, "no fill");
            listener_->onRewardedVideoAdLoadFail(placementId, "no fill");
        }
        return;
    }
    ready_[placementId] = true;
    if (listener_ != nullptr) {
        listener_->finishLoadingADSource(placementId);
        listener_->onRewardedVideoAdLoaded(placementId);
    }
}

bool AdNetwork::hasAdReady(const std::string& placementId) const {
    auto it = ready_.find(placementId);
    return started_ && it != ready_.end() && it->second;
}

std::string AdNetwork::checkAdStatus(const std::string& placementId) const {
    auto loading = loading_.find(placementId);
    // Doubled braces print as single ones, giving {"isLoading":false,"isReady":true}.
    return fmt::format("{{\"isLoading\":{},\"isReady\":{}}}", loading != loading_.end() && loading->second,
                       hasAdReady(placementId));
}

void AdNetwork::showAd(const std::string& placementId, const std::map<std::string, std::string>& extras) {
    if (debug_) Log::Get().debug("AdNetwork: show {} ({} extras)", placementId, extras.size());
    std::weak_ptr<int> alive = alive_;
    // Failures go through the host with no delay, so the listener is normally not called from
    // inside showAd. The token is tested when the message is delivered.
    auto fail = [this, alive, placementId](const std::string& message) {
        auto tell = [this, alive, placementId, message] {
            if (!alive.expired() && listener_ != nullptr) listener_->onRewardedVideoAdPlayFail(placementId, message);
        };
        // A network that never started may have no host to answer through.
        if (host_)
            host_->Later(0, std::move(tell));
        else
            tell();
    };
    if (!hasAdReady(placementId)) {
        fail("no video is ready");
        return;
    }
    // Both refusals come before the video is marked as used, so a loaded one survives being asked
    // for while another plays.
    if (playing_) {
        fail("another video is playing");
        return;
    }
    // A shown video is used up whatever happens to it.
    ready_[placementId] = false;
    if (ModeFromSettings() == Mode::Fail) {
        fail("video playback failed");
        return;
    }
    const int seconds = FillSeconds();
    // A ready video implies a started network, and starting required a host. playing_ is set only
    // once the screen has opened, so a failed opening leaves nothing to undo.
    const bool opened = host_->OpenVideo(
        seconds, [this, alive] { if (!alive.expired()) Countdown(); },
        [this, alive] { if (!alive.expired()) SkipPlaying(); });
    if (!opened) {
        fail("no screen to play the video on");
        return;
    }
    playing_ = std::make_shared<Playing>();
    playing_->placementId = placementId;
    playing_->secondsLeft = seconds;
    if (listener_ != nullptr) listener_->onRewardedVideoAdPlayStart(placementId);
    // With a fill time of 0 the reward comes at once, without waiting for a tick.
    if (seconds <= 0) FinishVideo(true);
}

void AdNetwork::Countdown() {
    if (!playing_) return;
    // From 5 seconds the host is shown 4, 3, 2 and 1, and the fifth tick finishes the video with a
    // reward.
    --playing_->secondsLeft;
    if (playing_->secondsLeft > 0) {
        host_->ShowSecondsLeft(playing_->secondsLeft);
        return;
    }
    FinishVideo(true);
}

void AdNetwork::SkipPlaying() {
    if (playing_) FinishVideo(false);
}

void AdNetwork::FinishVideo(bool rewarded) {
    // Emptied before the host or listener is called: a late tick or skip then finds nothing to
    // finish twice, and a listener may show another video. Callers must make sure that a video is
    // playing.
    auto playing = std::move(playing_);
    playing_ = nullptr;
    const std::string placementId = playing->placementId;
    host_->CloseVideo();
    // Order matters to listeners: play end, reward, reward event, then closed. A skipped video
    // reports only closed, with false.
    if (rewarded) {
        if (listener_ != nullptr) {
            listener_->onRewardedVideoAdPlayEnd(placementId);
            listener_->onReward(placementId);
        }
        nlohmann::json info = {{"placementId", placementId}, {"network", "desktop"}, {"reward", true}};
        lastReward_ = info;
        SendReward(info);
    }
    if (listener_ != nullptr) listener_->onRewardedVideoAdPlayClosed(placementId, rewarded);
}

void AdNetwork::SendReward(const nlohmann::json& info) {
    // A handler may unsubscribe (or subscribe) while the event is delivered.
    const auto handlers = rewardHandlers_;
    // Walks the copy but looks each id up in the live map, so a handler removed by an earlier one
    // is not called. One added during delivery waits for the next event.
    for (const auto& [id, handler] : handlers)
        if (rewardHandlers_.count(id) != 0 && handler) handler(info);
}

void AdNetwork::RepeatLastReward() {
    // Null until the first reward. A skipped video leaves the previous reward in place.
    if (!lastReward_.is_null()) SendReward(lastReward_);
}

void AdNetwork::ExpireReadyAds() {
    // Only the flags change. A load still under way is not cancelled and can make its placement
    // ready again.
    for (auto& [id, ready] : ready_) ready = false;
}

AdNetwork::SubscriptionId AdNetwork::SubscribeReward(RewardHandler handler) {
    // Ids rise and are not reused, so the ordered map delivers in order of subscription and an old
    // id cannot remove a newer handler.
    const SubscriptionId id = nextSubscription_++;
    rewardHandlers_.emplace(id, std::move(handler));
    return id;
}

void AdNetwork::UnsubscribeReward(SubscriptionId id) { rewardHandlers_.erase(id); }

int AdNetwork::LoadRequests(const std::string& placementId) const {
    // Uses find because operator[] would add an entry, which a const method cannot do.
    auto it = loadRequests_.find(placementId);
    return it == loadRequests_.end() ? 0 : it->second;
}

}  // namespace quistel
