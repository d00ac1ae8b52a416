// What the game costs while nobody plays: the real windowed loop standing on the login screen
// for a few seconds of real time, in CPU time of the whole process, beside a plain SDL loop
// that clears and presents a window of the same size at 60 frames a second in the same run
// (game_to_plain is the first's CPU over the second's).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "BenchEnvironment.h"
#include "boot/GameScenes.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlApp.h"
#include "net/HTTPController.h"
#include "net/LoginSecrets.h"
#include "net/ServerEndpoint.h"
#include "platform/AppEnvironment.h"
#include "server/GameServer.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

constexpr double kMeasuredSeconds = 3;

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct LoopCost {
    double cpuPercent = 0;
    double presentsPerSecond = 0;
};

// The window's size as the game's own window gets it on this display.
struct WindowSize {
    int width = 0, height = 0;
};
WindowSize gameWindow;
LoopCost game;

// Events, a clear, a present, and a sleep to the next sixtieth of a second.
LoopCost PlainLoop(WindowSize size, double seconds) {
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Window* window = SDL_CreateWindow("plain", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          size.width, size.height, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    auto deadline = start;
    std::uint64_t presents = 0;
    while (SecondsSince(start) < seconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 24, 24, 28, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++presents;
        deadline += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(deadline);
    }
    const double wall = SecondsSince(start);
    LoopCost cost{100 * (CpuSeconds() - cpuStart) / wall, static_cast<double>(presents) / wall};
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return cost;
}

bool LoginShowing() {
    BaseWindow* login = WindowManager::Instance().Find(WindowType::LoginUIWin);
    return login != nullptr && login->IsVisible();
}

// The game from its loading screen to the login screen, then measured standing there, with a
// game server of its own on loopback as the desktop game runs one.
void GameIdleOnLogin(benchmark::State& state) {
    bench::InstallEnvironment("idle");
    ServerOptions serverOptions;
    serverOptions.dbPath = (AppEnvironment::Get().dataDir / "local-server.db").string();
    serverOptions.secrets = LoginSecrets::Current();
    GameServer server(serverOptions);
    std::string error;
    if (!server.Start(&error) || !ServerEndpoint::SetBaseUrl(server.BaseUrl())) {
        state.SkipWithError(("the game server did not start: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        Node::FlushDestroyed();
        Engine::Reset();
        std::uint64_t presents = 0;
        SdlApp::Options options;
        options.present = [&presents](SDL_Renderer* renderer) {
            ++presents;
            SDL_RenderPresent(renderer);
        };
        SdlApp app(options);
        if (!app.Ok()) {
            state.SkipWithError("no window");
            return;
        }
        SDL_GetWindowSize(app.Window(), &gameWindow.width, &gameWindow.height);
        GameScenes::Register();
        GameScenes::Start();
        bool measuring = false;
        std::optional<Clock::time_point> shown;
        Clock::time_point start;
        double cpuStart = 0;
        std::uint64_t presentsStart = 0;
        const auto boot = Clock::now();
        app.Run([&](double) {
            if (!measuring && LoginShowing()) {
                // A second on the login screen first, for its opening animation to end.
                if (!shown) shown = Clock::now();
                if (SecondsSince(*shown) < 1) return;
                measuring = true;
                start = Clock::now();
                cpuStart = CpuSeconds();
                presentsStart = presents;
            }
            if (measuring && SecondsSince(start) >= kMeasuredSeconds) {
                const double wall = SecondsSince(start);
                game = {100 * (CpuSeconds() - cpuStart) / wall,
                        static_cast<double>(presents - presentsStart) / wall};
                Engine::Get().RequestQuit();
            }
            if (SecondsSince(boot) > 60) Engine::Get().RequestQuit();
        });
        if (!measuring) state.SkipWithError("the login screen did not come up");
        HTTPController::Get().WaitIdle(5);
        Engine::Reset();
    }
    HTTPController::Reset();
    ServerEndpoint::ClearBaseUrl();
    server.Stop();
    state.counters["cpu_percent"] = game.cpuPercent;
    state.counters["presents_per_s"] = game.presentsPerSecond;
}
BENCHMARK(GameIdleOnLogin)->Iterations(1)->Unit(benchmark::kMillisecond);

// The baseline, in a window the size the game's got, and the game's cost beside it.
void PlainSdlLoop(benchmark::State& state) {
    LoopCost plain;
    for (auto _ : state) plain = PlainLoop(gameWindow, kMeasuredSeconds);
    state.counters["cpu_percent"] = plain.cpuPercent;
    state.counters["presents_per_s"] = plain.presentsPerSecond;
    if (plain.cpuPercent > 0) state.counters["game_to_plain"] = game.cpuPercent / plain.cpuPercent;
}
BENCHMARK(PlainSdlLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quistel
