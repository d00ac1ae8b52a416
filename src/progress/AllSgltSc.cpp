/*
 * Runs a list of callbacks once a second and two single-slot delayed calls, all through the
 * engine's scheduler. Start resets the daily counters after a day change, puts a minor's play-time
 * counter on the list, then schedules the repeating step that walks it. The pause flag stops that
 * walk, so the list counts foreground seconds; the two waits do not look at the flag. An id of 0
 * stands for no task or no counter.
 */
#include "progress/AllSgltSc.h"

#include <algorithm>

#include "core/IPlayerBaseModel.h"
#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "platform/Log.h"
#include "progress/TheGameUtils.h"
#include "ui/WindowManager.h"

namespace quistel {

namespace {

constexpr int kRealNameChild = 2;

}  // namespace

IPlayerBaseModel* AllSgltSc::PBM() const { return QuistelGame::Interface().GetModel<IPlayerBaseModel>(); }

void AllSgltSc::Start() {
    // Made while the window is in the background (the lobby set up behind an unfocused
    // window), it missed the pause notice.
    paused_ = Engine::Get().Paused();
    auto& game = QuistelGame::Interface();
    IPlayerBaseModel* model = game.GetModel<IPlayerBaseModel>();
    IPlayerBaseSystem* system = game.GetSystem<IPlayerBaseSystem>();
    if (model != nullptr && system != nullptr) {
        // Asked once, before either reset, so both counters follow the same answer. The play-time
        // counter is reset only for a minor, since nothing here counts it for other players.
        const bool dayChanged = TheGameUtils::JumpDay(*system);
        if (dayChanged) model->DailyBuyStrenTimes().SetValue(0);
        if (model->RealNameStatus().Value() == kRealNameChild) {
            if (dayChanged) model->ChildGameTime().SetValue(0);
            childCounterId_ = AddPerSecCall([this] { ChildTimeCount(); });
        }
    }
    // A second Start must not schedule a second repeating task, or the callbacks would run twice a
    // second.
    if (secondTask_ == 0)
        secondTask_ = Engine::Get().GetScheduler().Every(1, [this] { RunPerSecond(); }, &GetNode());
}

void AllSgltSc::OnDestroy() {
    PerSecCall.clear();
    currBack = nullptr;
    currWaitCall = nullptr;
    MonoSingleton<AllSgltSc>::OnDestroy();
}

void AllSgltSc::OnApplicationPause(bool paused) { paused_ = paused; }

void AllSgltSc::RunPerSecond() {
    if (paused_) return;
    // A callback may take itself (or another) off the list: walk a copy and skip the removed.
    const std::vector<PerSecEntry> snapshot = PerSecCall;
    // The copy also keeps a callback alive while it runs: ChildTimeCount removes its own entry
    // from the list. An entry added during the walk first runs on the next step.
    for (const auto& entry : snapshot) {
        const bool present = std::any_of(PerSecCall.begin(), PerSecCall.end(),
                                         [&](const PerSecEntry& e) { return e.id == entry.id; });
        if (present && entry.call) entry.call();
    }
}

void AllSgltSc::ChildTimeCount() {
    IPlayerBaseModel* model = PBM();
    if (model == nullptr) return;
    auto& played = model->ChildGameTime();
    played.SetValue(played.Value() + 1);
    // "At least": a minor who comes back the same day already past the limit is stopped too.
    if (played.Value() >= TheGameUtils::CHILD_GAME_TIME_LIMIT) {
        RemovePerSecCall(childCounterId_);
        childCounterId_ = 0;
        WindowManager::Instance().ShowTips(TheGameUtils::TIP_WIN_NAME, kChildLimitMsg,
                                           [] { Engine::Get().RequestQuit(); });
    }
}

AllSgltSc::PerSecId AllSgltSc::AddPerSecCall(std::function<void()> call) {
    const PerSecId id = nextPerSecId_++;
    PerSecCall.push_back({id, std::move(call)});
    return id;
}

void AllSgltSc::RemovePerSecCall(PerSecId id) {
    std::erase_if(PerSecCall, [id](const PerSecEntry& e) { return e.id == id; });
}

void AllSgltSc::WaitOneFrame(std::function<void()> callBack) {
    currBack = std::move(callBack);
    auto& scheduler = Engine::Get().GetScheduler();
    // A pending task reads currBack only when it runs, so it picks up the replacement and no
    // second task is needed.
    if (frameTask_ != 0 && scheduler.IsPending(frameTask_)) return;
    frameTask_ = scheduler.NextFrame(
        [this] {
            frameTask_ = 0;
            auto call = std::move(currBack);
            currBack = nullptr;
            if (call) call();
        },
        &GetNode());
}

void AllSgltSc::WaitSecFun(std::function<void()> call, double time) {
    currWaitCall = std::move(call);
    auto& scheduler = Engine::Get().GetScheduler();
    // A replacement keeps the running delay: a 10-second request made 2 seconds into a 5-second
    // wait runs 3 seconds later.
    if (waitTask_ != 0 && scheduler.IsPending(waitTask_)) return;
    waitTime = time;
    waitTask_ = scheduler.After(
        time,
        [this] {
            // The id and the slot are cleared before the call, so the callback can itself ask for
            // a new wait without having it wiped afterwards.
            waitTask_ = 0;
            auto pending = std::move(currWaitCall);
            currWaitCall = nullptr;
            if (pending) pending();
        },
        &GetNode());
}

void AllSgltSc::initSDK() {
    // No Android activity on this platform.
    _androidObj = false;
}

void AllSgltSc::CallAndroid(const std::string& mName, const std::vector<std::string>& objs) {
    if (!_androidObj) {
        Log::Get().debug("CallAndroid {} ({} args): no activity here", mName, objs.size());
        return;
    }
}

std::string AllSgltSc::CallTest() {
    if (!_androidObj) return "0";
    return "0";
}

}  // namespace quistel
