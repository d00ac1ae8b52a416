#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/MonoSingleton.h"
#include "engine/Scheduler.h"

namespace quistel {

class IPlayerBaseModel;

// The one-second game clock: runs the per-second callbacks, resets the day's counters on a
// day change and holds a minor to the daily play-time limit. Also the one-slot waits and the
// calls into the Android activity (which do nothing where there is none).
class AllSgltSc : public MonoSingleton<AllSgltSc> {
public:
    using PerSecId = std::uint64_t;

    static constexpr const char* kChildLimitMsg =
        "根据国家规定，当前游戏时间超过规定时间，您今天无法登入游戏。点击“确定”即可退出游戏";

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void initSDK();
    void CallAndroid(const std::string& mName, const std::vector<std::string>& objs);
    std::string CallTest();

    // One slot each: a second request before the first has run replaces its callback.
    void WaitOneFrame(std::function<void()> callBack);
    void WaitSecFun(std::function<void()> call, double time);

    // Adds a callback to run once a second; the id takes it off again.
    PerSecId AddPerSecCall(std::function<void()> call);
    void RemovePerSecCall(PerSecId id);
    std::size_t PerSecCallCount() const { return PerSecCall.size(); }

    IPlayerBaseModel* PBM() const;

private:
    struct PerSecEntry {
        PerSecId id;
        std::function<void()> call;
    };

    void RunPerSecond();
    void ChildTimeCount();

    // Whether an activity was found; there is none on the desktop.
    bool _androidObj = false;
    std::vector<PerSecEntry> PerSecCall;
    PerSecId nextPerSecId_ = 1;
    PerSecId childCounterId_ = 0;
    std::function<void()> currBack;
    Scheduler::TaskId frameTask_ = 0;
    double waitTime = 0;
    std::function<void()> currWaitCall;
    Scheduler::TaskId waitTask_ = 0;
    Scheduler::TaskId secondTask_ = 0;
    // An unfocused or minimised window still runs frames; its seconds are not played time.
    bool paused_ = false;
};

}  // namespace quistel
