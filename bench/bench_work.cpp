// What the job costs while the lobby is open: the frame in which a pay tick falls (pay, one
// point of experience, the promotion check, an event draw, the job button's rising gold and the
// saves they write) beside a frame with no tick; and one virtual hour on the lobby, frame by
// frame at 60 frames a second, with its 1 200 ticks (no drawing: the frames' logic only). The
// game is the real one, logged in through its own login on virtual time.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "support/ScriptedGame.h"
#include "work/IWorkModel.h"
#include "work/JobSgltSc.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kTickPeriod = 3;
// A job with a line to climb, so the promotion check has a next job to look at.
constexpr int kClerk = 10011001;

test::ScriptedGame& GameInTheLobby() {
    // Kept to the end of the process: quitting it at exit would save to the cloud through
    // statics already gone by then.
    static test::ScriptedGame& game = *new test::ScriptedGame;
    static bool entered = false;
    if (!entered) {
        entered = true;
        Log::SetConsoleLevel(spdlog::level::off);
        const std::string script = "save-set Eq 3\nenter-game\nwait 2\nset-job " + std::to_string(kClerk) + "\n";
        const std::string failed = game.Ok() ? game.Play(script, "bench_work") : game.Failure();
        if (!failed.empty()) throw std::runtime_error("the lobby did not come up: " + failed);
        if (!JobSgltSc::HasInstance()) throw std::runtime_error("the lobby has no job service");
    }
    return game;
}

// Keeps the line far from its promotion, so every round measures the same work.
void ExperienceBackToTheStart() {
    auto* work = QuistelGame::Interface().GetModel<IWorkModel>();
    work->NowWorkID().SetValue(kClerk);
    work->JobExpDic()[std::to_string(kClerk)] = 0;
}

int ExperienceNow() {
    auto* work = QuistelGame::Interface().GetModel<IWorkModel>();
    return work->JobExpDic()[std::to_string(work->NowWorkID().Value())];
}

// range(0) 1: the frame holds a tick; 0: the frame just before one.
void LobbyFrame(benchmark::State& state) {
    GameInTheLobby();
    ExperienceBackToTheStart();
    const bool withTick = state.range(0) != 0;
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Up to the frame before the next tick.
        const int before = ExperienceNow();
        while (ExperienceNow() == before) Engine::Get().Step(kFrame);
        Engine::Get().Step(kTickPeriod - 2 * kFrame);
        const int exp = ExperienceNow();
        state.ResumeTiming();
        Engine::Get().Step(withTick ? 2 * kFrame : kFrame);
        state.PauseTiming();
        ticks += ExperienceNow() - exp;
        if (ExperienceNow() > 500) ExperienceBackToTheStart();
        state.ResumeTiming();
    }
    state.counters["ticks_per_frame"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LobbyFrame)->Arg(0)->Arg(1)->ArgName("tick")->Unit(benchmark::kMicrosecond);

void VirtualHourOnTheLobby(benchmark::State& state) {
    GameInTheLobby();
    const int frames = static_cast<int>(3600 / kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        ExperienceBackToTheStart();
        state.ResumeTiming();
        for (int i = 0; i < frames; ++i) Engine::Get().Step(kFrame);
    }
    state.counters["frames"] = frames;
}
BENCHMARK(VirtualHourOnTheLobby)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quistel
