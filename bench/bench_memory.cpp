// What the game keeps in memory: ten virtual minutes of play through the real login, every
// level of the shipped story in turn in the chat (taking the first option at each choice) with
// the chapter list and the lobby between levels, a frame drawn twice a second. Reports the
// peak resident memory, how fast the resident memory still grows after the first minutes, and
// the peak of a bare SDL program drawing one line of Chinese text beside them.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ChatExtendData.h"
#include "config/LoadingChapterConf.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlHeadless.h"
#include "platform/Log.h"
#include "story/Chat.h"
#include "story/ChatWindow.h"
#include "support/ScriptedGame.h"
#include "ui/BaseWindow.h"
#include "ui/WindowManager.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFramesPerDrawing = 30;
constexpr double kPlaySeconds = 600;
// Growth is judged from here on: the first minutes fill the caches.
constexpr int kSettledMinute = 3;
constexpr double kMegabyte = 1024.0;

// A field of /proc/self/status in kilobytes (VmRSS now, VmHWM the peak so far).
double StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stod(line.substr(length + 1));
    return 0;
}

// The bare program's peak, run beside this one.
double BarePeakKilobytes() {
    std::unique_ptr<FILE, int (*)(FILE*)> run(popen(QUISTEL_BARE_SDL_TTF, "r"), pclose);
    if (!run) return 0;
    std::array<char, 64> out{};
    if (std::fgets(out.data(), static_cast<int>(out.size()), run.get()) == nullptr) return 0;
    return std::strtod(out.data(), nullptr);
}

// Megabytes a minute, by least squares over the samples from the settled minute on.
double Slope(const std::vector<double>& kilobytesByMinute) {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t m = kSettledMinute; m < kilobytesByMinute.size(); ++m) {
        const double x = static_cast<double>(m), y = kilobytesByMinute[m] / kMegabyte;
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double spread = n * sxx - sx * sx;
    return spread > 0 ? (n * sxy - sx * sy) / spread : 0;
}

bool Showing(WindowType type) {
    BaseWindow* window = WindowManager::Instance().Find(type);
    return window != nullptr && window->IsVisible();
}

class Player {
  public:
    explicit Player(SdlHeadless& screen) : screen_(screen), start_(Engine::Get().Time()) {}

    double Played() const { return Engine::Get().Time() - start_; }
    bool Done() const { return Played() >= kPlaySeconds; }
    const std::vector<double>& Samples() const { return samples_; }

    // Frames for so many seconds, or until `until` holds or the play time is over.
    template <class Until>
    void Run(double seconds, Until until) {
        const double end = Engine::Get().Time() + seconds;
        while (Engine::Get().Time() < end && !Done() && !until()) Frame();
    }
    void Run(double seconds) {
        Run(seconds, [] { return false; });
    }

  private:
    void Frame() {
        Engine::Get().Step(kFrame);
        if (++frames_ % kFramesPerDrawing == 0) {
            list_.Clear();
            Engine::Get().Render(list_);
            screen_.Render(list_);
        }
        if (Played() >= static_cast<double>(samples_.size()) * 60)
            samples_.push_back(StatusKilobytes("VmRSS"));
    }

    SdlHeadless& screen_;
    double start_;
    long frames_ = 0;
    DrawList list_;
    std::vector<double> samples_;
};

void PlayTenMinutes(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    const double bare = BarePeakKilobytes();
    for (auto _ : state) {
        test::ScriptedGame game;
        const std::string failed =
            game.Ok() ? game.Play("enter-game\nwait 2\n", "bench_memory") : game.Failure();
        if (!failed.empty() || game.Screen() == nullptr) {
            state.SkipWithError(("the lobby did not come up: " + failed).c_str());
            return;
        }
        std::vector<const GroupConfig*> levels;
        for (const auto& [chapter, list] : LoadingChapterConf::Instance().GroupConfigDictById)
            for (const auto& level : list) levels.push_back(level.get());
        if (levels.empty()) {
            state.SkipWithError("the story has no levels");
            return;
        }
        Player player(*game.Screen());
        for (std::size_t i = 0; !player.Done(); ++i) {
            Chat* chat =
                ChatWindow::OpenWithLevel(ChatExtendData::From(*levels[i % levels.size()]));
            if (chat == nullptr) {
                state.SkipWithError("the chat did not open");
                return;
            }
            player.Run(120, [chat] {
                if (chat->GetState() == Chat::State::Choosing) chat->ChooseOption(0);
                return Showing(WindowType::PassWindow) || Showing(WindowType::FailWindow);
            });
            player.Run(1);
            for (WindowType type :
                 {WindowType::PassWindow, WindowType::FailWindow, WindowType::ChatWindow})
                WindowManager::Instance().CloseWindow(type);
            WindowManager::Instance().OpenWindow(WindowType::ChapterWindow);
            player.Run(2);
            WindowManager::Instance().CloseWindow(WindowType::ChapterWindow);
            player.Run(3);
        }
        const double peak = StatusKilobytes("VmHWM");
        state.counters["virtual_minutes"] = player.Played() / 60;
        state.counters["peak_rss_MB"] = peak / kMegabyte;
        state.counters["MB_per_min_after_3"] = Slope(player.Samples());
        state.counters["bare_sdl_ttf_MB"] = bare / kMegabyte;
        SdlRenderer& renderer = game.Screen()->Renderer();
        state.counters["text_cache_MB"] =
            static_cast<double>(renderer.Texts().Bytes()) / (kMegabyte * kMegabyte);
        state.counters["fonts_open"] = static_cast<double>(renderer.Fonts().OpenCount());
        state.counters["picture_cache_MB"] =
            static_cast<double>(renderer.Pictures().Bytes()) / (kMegabyte * kMegabyte);
        state.counters["pictures_loaded"] = static_cast<double>(renderer.Pictures().FilesLoaded());
        state.counters["peak_vs_bare"] = bare > 0 ? peak / bare : 0;
    }
}
BENCHMARK(PlayTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quistel
