/*
 * Loads and shows rewarded videos and pays the reward of the one being shown. OnEnable starts the
 * network once; its success leads to OnInitSuccess, which wires the listener, preloads the
 * placements and subscribes to rewards. showVideoAd stores the payment in rewardCB, which a reward
 * event takes and runs, and which a failed or abandoned video clears. Failed loads are retried in
 * one timed loop per placement. OnDestroy undoes the wiring, since the network and its init
 * listener can outlive the controller.
 */
#include "ads/RewardedAdController.h"

#include <fmt/format.h>

#include "ads/AdCallbackListener.h"
#include "ads/AdInitListener.h"
#include "ads/AdVideoScreen.h"
#include "core/OtherDataManager.h"
#include "engine/Engine.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "ui/CommonUI.h"

namespace quistel {

namespace {

// Outlives any one controller: the network keeps the listener it was started with.
AdInitListener& InitListener() {
    static AdInitListener listener;
    return listener;
}

void NoVideoBanner() {
    CommonUI::Instance().ShowBannerTips(RewardedAdController::kNoVideo, BannerKind::Notice,
                                        CommonUI::kDefaultStay, CommonUI::kDefaultMoveY);
}

}  // namespace

RewardedAdController::RewardedAdController() = default;

RewardedAdController::~RewardedAdController() = default;

void RewardedAdController::ReadPlacements() {
    const auto& settings = AppEnvironment::Get().settings;
    work_quick_ID = settings.GetString("/ads/placements/work_quick");
    hp_buy_ID = settings.GetString("/ads/placements/hp_buy");
    rand_event_ID = settings.GetString("/ads/placements/rand_event");
    offline_award_ID = settings.GetString("/ads/placements/offline_award");
    skip_level_ID = settings.GetString("/ads/placements/skip_level");
}

// The network is started on the first enable only; enabling the object again changes nothing.
void RewardedAdController::OnEnable() {
    if (created_) return;
    created_ = true;
    // Read before the start, because OnInitSuccess loads the placements by these ids.
    ReadPlacements();
    auto& network = AdNetwork::Get();
    // The network starts at the level the player chose last time.
    network.setPersonalizedAdState(SavedPersonalized());
    network.SetHost(std::make_shared<AdVideoScreen>());
    network.setLogDebug(true);
    rewardedVideo = network.GetRewardedVideo();
    Log::Get().info(fmt::format("DEBUG:: rewardedVideo == null : {0}", rewardedVideo == nullptr));
    const auto& settings = AppEnvironment::Get().settings;
    // Looks the controller up when the answer comes instead of capturing this, as the listener is
    // static and may be called after the controller is gone.
    InitListener().InitSuccesAction = [] {
        if (HasInstance()) Instance().OnInitSuccess();
    };
    network.initSDK(settings.GetString("/ads/appId"), settings.GetString("/ads/appKey"),
                    InitListener().ForNetwork());
}

void RewardedAdController::OnInitSuccess() {
    auto& network = AdNetwork::Get();
    // Asked for again, since the network may have had no video object to give before it was
    // started.
    rewardedVideo = network.GetRewardedVideo();
    Log::Get().info(fmt::format("DEBUG:: rewardedVideo == null : {0}", rewardedVideo == nullptr));
    if (rewardedVideo == nullptr) return;
    callbackListener = std::make_shared<AdCallbackListener>();
    callbackListener->OnRewardedVideoAdLoadedAction = [this](const std::string& id) {
        OnLoaded(id);
    };
    callbackListener->OnRewardedVideoAdLoadFailAction = [this](const std::string& id) {
        OnLoadFailed(id);
    };
    callbackListener->OnRewardedVideoAdPlayFailAction = [this](const std::string&) {
        // A video that did not play earns nothing, even if a stray reward event follows.
        rewardCB = nullptr;
        NoVideoBanner();
    };
    callbackListener->OnRewardedVideoAdPlayClosedUnrewardedAction = [this](const std::string&) {
        rewardCB = nullptr;
    };
    callbackListener->ReloadAction = [this](const std::string& id) {
        if (rewardedVideo != nullptr) rewardedVideo->loadAd(id);
    };
    callbackListener->closeMASK = [this](const std::string& id) { HideOwnMask(id); };
    // The video gets a bare pointer; callbackListener keeps the object alive until OnDestroy has
    // taken the pointer back.
    rewardedVideo->setListener(callbackListener.get());
    for (const std::string* id :
         {&work_quick_ID, &hp_buy_ID, &rand_event_ID, &offline_award_ID, &skip_level_ID}) {
        // Loading ahead of time is what lets showVideoAd find a video ready at the first request.
        rewardedVideo->loadAd(*id);
        ReloadStatusDic[*id] = false;
    }
    // 0 means not subscribed, so a repeated success does not add a second subscription.
    if (rewardSubscription_ == 0)
        rewardSubscription_ =
            network.SubscribeReward([this](const nlohmann::json& info) { OnReward(info); });
}

void RewardedAdController::OnLoaded(const std::string& placementId) {
    // A placement not seen before is entered as false here, which reads as "no loop running".
    if (ReloadStatusDic[placementId]) {
        ReloadStatusDic[placementId] = false;
        StopReloadLoop(placementId);
    }
    Log::Get().info("成功加載廣告" + placementId);
}

void RewardedAdController::OnLoadFailed(const std::string& placementId) {
    Log::Get().info("DEBUG:: 广告加载失败: " + placementId);
    StartReloadLoop(placementId);
}

void RewardedAdController::StartReloadLoop(const std::string& placementId) {
    // One loop per placement: a second failure while it runs changes nothing.
    if (ReloadStatusDic[placementId]) return;
    ReloadStatusDic[placementId] = true;
    // Asks for the placement again every kReloadSeconds until OnLoaded clears the flag and cancels
    // the loop. Say a load fails: the flag is set and the loop starts; a retry that fails returns
    // at the check above; one that succeeds ends the loop. The handle is kept so that
    // StopReloadLoop can cancel it.
    CoroutineDIC[placementId] = Engine::Get().GetScheduler().Every(
        kReloadSeconds,
        [this, placementId] {
            if (!ReloadStatusDic[placementId]) {
                StopReloadLoop(placementId);
                return;
            }
            if (rewardedVideo != nullptr) {
                Log::Get().info("DEBUG:: 重新预加载广告: " + placementId);
                rewardedVideo->loadAd(placementId);
            } else {
                Log::Get().info("DEBUG:: rewardedVideo 不存在");
            }
        },
        &GetNode());
}

// Ends the timer but leaves ReloadStatusDic alone: a caller must have cleared the flag, or
// StartReloadLoop would refuse to start the next loop.
void RewardedAdController::StopReloadLoop(const std::string& placementId) {
    auto it = CoroutineDIC.find(placementId);
    if (it == CoroutineDIC.end()) return;
    Engine::Get().GetScheduler().Cancel(it->second);
    CoroutineDIC.erase(it);
}

bool RewardedAdController::IsReloading(const std::string& adID) const {
    // Looks up without adding an entry, so asking about an unknown placement gives false and
    // changes nothing.
    auto it = ReloadStatusDic.find(adID);
    return it != ReloadStatusDic.end() && it->second;
}

void RewardedAdController::OnReward(const nlohmann::json& callbackInfo) {
    Log::Get().info("Developer onReward------->" + callbackInfo.dump());
    Log::Get().info("DEBUG:: 执行加钱方法666");
    // Taken before it runs: a network that reports the same reward twice pays once.
    auto cb = std::move(rewardCB);
    // A moved-from std::function has no defined content, so it is emptied explicitly. Doing this
    // before cb runs also keeps a new rewardCB, should the callback show another video.
    rewardCB = nullptr;
    if (cb) cb();
}

void RewardedAdController::showVideoAd(const std::string& adID, std::function<void()> cb) {
    Log::Get().info("DEBUG:: 开始显示广告: " + adID);
    // With the switch off no video is shown and the reward is paid at once.
    if (!OtherDataManager::Instance().HotSwitch) {
        if (cb) cb();
        return;
    }
    if (rewardedVideo != nullptr && hasAdReady(adID)) {
        // Set before showAd so that the reward event finds it; a payment still waiting from an
        // earlier video is replaced.
        rewardCB = [this, adID, cb = std::move(cb)] {
            Log::Get().info("DEBUG:: 回调监听有用,领取奖励33333333311");
            // The next video is requested before the reward is paid, since this one has used up
            // its placement.
            if (rewardedVideo != nullptr) rewardedVideo->loadAd(adID);
            if (cb) cb();
        };
        rewardedVideo->showAd(adID);
        Log::Get().info("广告展示");
        return;
    }
    // Nothing was shown, so cb is dropped unpaid and the player gets the banner.
    NoVideoBanner();
    Log::Get().info(rewardedVideo != nullptr ? "DEBUG:: 广告未准备就绪"
                                             : "DEBUG:: 广告主体对象不存在");
}

void RewardedAdController::loadVideoAd(const std::string& adID) {
    // The mask is shown once per placement however often the load is repeated, which matches the
    // single hide in HideOwnMask. Two placements loading together make two shows and two hides.
    if (!maskFor_[adID]) {
        maskFor_[adID] = true;
        CommonUI::Instance().ShowMaskUI();
    }
    if (rewardedVideo != nullptr) {
        rewardedVideo->loadAd(adID);
    } else {
        // Nothing will answer this load: the mask must not stay.
        HideOwnMask(adID);
    }
    Log::Get().info(fmt::format("DEBUG:: 初始化videoAd:  {0}", adID));
}

// Preloads and retries are answered here too although they showed no mask; the flag keeps them
// from hiding one that belongs to another placement.
void RewardedAdController::HideOwnMask(const std::string& placementId) {
    auto it = maskFor_.find(placementId);
    if (it == maskFor_.end() || !it->second) return;
    it->second = false;
    // The answer may come after the UI is gone, and then there is nothing to hide.
    if (CommonUI::HasInstance()) CommonUI::Instance().HideMaskUI();
}

bool RewardedAdController::hasAdReady(const std::string& adID) {
    const bool ready = rewardedVideo != nullptr && rewardedVideo->hasAdReady(adID);
    Log::Get().info(fmt::format("DEBUG:: 判断初始化是否成功: {0} ,  {1}", adID, ready));
    if (rewardedVideo != nullptr)
        Log::Get().info("DEBUG:: checkAdStatus video...." + rewardedVideo->checkAdStatus(adID));
    return ready;
}

// The network takes the new level first, so it holds for this session even when saving fails;
// false only means that it will not last until the next start.
bool RewardedAdController::SetPersonalized(int personalizedNumber) {
    AdNetwork::Get().setPersonalizedAdState(personalizedNumber);
    if (Preferences::Get().SetInt(kPersonalizedKey, personalizedNumber)) return true;
    Log::Get().warn("个性化广告设置没能保存，下次启动会恢复原来的设置");
    return false;
}

int RewardedAdController::SavedPersonalized() {
    const int level = Preferences::Get().GetInt(kPersonalizedKey, 0);
    // A missing setting reads as 0. Only 0 and 1 are accepted: a stored 2 is logged and treated as
    // 0.
    if (level == 0 || level == 1) return level;
    Log::Get().warn("个性化广告设置的值{}无法识别，按个性化处理", level);
    return 0;
}

int RewardedAdController::GetPersonalized() const {
    return AdNetwork::Get().getPersonalizedAdState();
}

void RewardedAdController::OnDestroy() {
    auto& network = AdNetwork::Get();
    if (rewardSubscription_ != 0) network.UnsubscribeReward(rewardSubscription_);
    rewardSubscription_ = 0;
    // The video must let go of the listener before the reset below destroys it.
    if (callbackListener && rewardedVideo != nullptr) rewardedVideo->setListener(nullptr);
    callbackListener.reset();
    // A start that succeeds after this point then has no action to run.
    InitListener().InitSuccesAction = nullptr;
    rewardedVideo = nullptr;
    MonoSingleton<RewardedAdController>::OnDestroy();
}

}  // namespace quistel
