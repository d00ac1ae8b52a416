// What one frame of a busy screen costs through the software renderer, with and without
// change, beside the same list drawn by plain SDL calls; a frame that did not change in the
// game's window; the chat of the first level, alone and under the pass window, beside the same
// list in plain SDL; a screen full of rounded shapes upright and shrunk, a picture's first load,
// and what a screenshot costs. A `to_bare` counter is the time over that of the plain SDL case
// run just before it.
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlEnvironment.h"
#include "engine/sdl/SdlHeadless.h"
#include "platform/Log.h"
#include "support/ScriptedGame.h"
#include "BareSdlDraw.h"

namespace quistel {
namespace {

// A rounded panel, as most widgets draw behind themselves.
class Panel : public Component {
  public:
    explicit Panel(Color c) : color(c) {}
    void Draw(DrawList& list) const override {
        auto cmd = list.Prepare(DrawCommand::Kind::Box, GetNode().RectSize(), color);
        cmd.cornerRadius = 10;
        cmd.borderWidth = 2;
        cmd.borderColor = {90, 80, 70, 255};
        list.Add(std::move(cmd));
    }
    Color color;
};

// One line of text, centred, as a label that fits its box draws.
class Caption : public Component {
  public:
    explicit Caption(std::string t) : text(std::move(t)) {}
    void Draw(DrawList& list) const override {
        auto cmd = list.Prepare(DrawCommand::Kind::Text, GetNode().RectSize(), {40, 40, 40, 255});
        cmd.lines = {text};
        cmd.fontSize = 24;
        cmd.lineHeight = 30;
        cmd.hAlign = HAlign::Center;
        cmd.vAlign = VAlign::Middle;
        list.Add(std::move(cmd));
    }
    std::string text;
};

// 200 nodes: a background, 149 panels in a grid, 50 of them with a caption node on top.
struct Screen {
    std::vector<Node*> panels;
    std::vector<Caption*> captions;

    Screen() {
        // Node's graveyard must exist before the engine does, so it is destroyed after the engine
        // at exit (the engine's destructor still buries its roots there).
        Node::FlushDestroyed();
        Engine::Reset();
        Node& root = Engine::Get().SceneRoot();
        auto* background = root.AddChild("Background");
        background->anchorMin = {0, 0};
        background->anchorMax = {1, 1};
        background->size = {0, 0};
        background->AddComponent<Panel>(Color{236, 230, 220, 255});
        for (int i = 0; i < 149; ++i) {
            auto* node = background->AddChild("Panel" + std::to_string(i));
            node->size = {120, 60};
            node->position = {static_cast<float>(-300 + (i % 5) * 150),
                              static_cast<float>(560 - (i / 5) * 38)};
            node->AddComponent<Panel>(
                Color{static_cast<std::uint8_t>(150 + i % 100), 200, 230, 255});
            panels.push_back(node);
            if (captions.size() < 50 && i % 3 == 0) {
                auto* label = node->AddChild("Label");
                label->size = {120, 40};
                captions.push_back(
                    label->AddComponent<Caption>("第" + std::to_string(i) + "号 家具"));
            }
        }
    }
    ~Screen() { Engine::Reset(); }
};

SdlHeadless::Options HeadlessAt(int width, int height) {
    SdlHeadless::Options options;
    options.width = width;
    options.height = height;
    return options;
}

// CPU seconds of this thread, as the benchmark's own CPU column counts them.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds per frame of the plain SDL cases, by name, for the cases run after them.
std::map<std::string, double>& BareSeconds() {
    static std::map<std::string, double> seconds;
    return seconds;
}

// Runs the frames of a case and, when a plain SDL case of that name ran before, reports the
// time per frame over its time as `to_bare`.
template <class Frame>
void TimeFrames(benchmark::State& state, const std::string& bareName, Frame frame) {
    const double start = ThreadCpuSeconds();
    for (auto _ : state) frame();
    const double perFrame = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations());
    const auto bare = BareSeconds().find(bareName);
    if (bare != BareSeconds().end() && bare->second > 0)
        state.counters["to_bare"] = perFrame / bare->second;
}

// The list drawn by plain SDL calls into a software renderer of the canvas's size.
void DrawBare(benchmark::State& state, const DrawList& list, const std::string& name) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    {
        bench::BareSdlDraw bare(renderer);
        bare.Draw(list);
        const double start = ThreadCpuSeconds();
        for (auto _ : state) {
            bare.Draw(list);
            SDL_RenderPresent(renderer);
        }
        BareSeconds()[name] =
            (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations());
    }
    SDL_DestroyRenderer(renderer);
    state.counters["commands"] = static_cast<double>(list.Size());
}

// The 200 nodes' list drawn by plain SDL calls.
void BareSdlStatic(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless;
    Screen screen;
    DrawList list;
    Engine::Get().Render(list);
    DrawBare(state, list, "static");
}
BENCHMARK(BareSdlStatic)->Unit(benchmark::kMillisecond);

void RenderStatic(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless(
        HeadlessAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    Screen screen;
    DrawList list;
    TimeFrames(state, state.range(0) == 720 ? "static" : "", [&] {
        Engine::Get().Step(1.0 / 60);
        list.Clear();
        Engine::Get().Render(list);
        headless.Render(list);
    });
    state.counters["commands"] = static_cast<double>(list.Size());
    state.counters["text_textures"] =
        static_cast<double>(headless.Renderer().Texts().TexturesCreated());
}
BENCHMARK(RenderStatic)->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// The same 200 nodes in the game's window, the frame loop's own frame: nothing changed, so
// nothing is drawn or presented.
void StaticFrameUnchanged(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlEnvironment::PrepareHeadless();
    SdlApp::Options options;
    options.width = 720;
    options.height = 1280;
    options.vsync = false;
    SdlApp app(options);
    if (!app.Ok()) {
        state.SkipWithError("no window");
        return;
    }
    Screen screen;
    app.Frame(1.0 / 60);
    const auto drawn = app.Renderer().GetStats().frames;
    TimeFrames(state, "static", [&] { app.Frame(1.0 / 60); });
    state.counters["frames_drawn"] = static_cast<double>(app.Renderer().GetStats().frames - drawn);
}
BENCHMARK(StaticFrameUnchanged)->Unit(benchmark::kMillisecond);

// The first level's chat on the screen a few seconds in, alone and then under its pass window,
// as the game draws them: the lists are kept, so every round draws the same one.
struct ChatLists {
    DrawList chat, pass;
    SdlHeadless* screen = nullptr;
};

ChatLists& TheChatLists() {
    static test::ScriptedGame game;
    static ChatLists lists;
    if (lists.screen != nullptr) return lists;
    Log::SetConsoleLevel(spdlog::level::off);
    auto failed = game.Ok() ? game.Play("enter-game\nstart-level 1-1\nwait 3\n", "bench_render")
                            : game.Failure();
    if (!failed.empty()) throw std::runtime_error("the chat did not come up: " + failed);
    Engine::Get().Render(lists.chat);
    failed = game.Play("finish-level 101 iq\nwait 1\nexpect-window PassWindow\n", "bench_render");
    if (!failed.empty()) throw std::runtime_error("the pass window did not come up: " + failed);
    Engine::Get().Render(lists.pass);
    lists.screen = game.Screen();
    return lists;
}

const DrawList& ChatList(const benchmark::State& state) {
    return state.range(0) != 0 ? TheChatLists().pass : TheChatLists().chat;
}

void BareSdlChatFrame(benchmark::State& state) {
    DrawBare(state, ChatList(state), state.range(0) != 0 ? "pass" : "chat");
}
BENCHMARK(BareSdlChatFrame)->Arg(0)->Arg(1)->ArgName("pass")->Unit(benchmark::kMillisecond);

void ChatFrame(benchmark::State& state) {
    const DrawList& list = ChatList(state);
    SdlHeadless& screen = *TheChatLists().screen;
    screen.Render(list);
    TimeFrames(state, state.range(0) != 0 ? "pass" : "chat", [&] { screen.Render(list); });
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(ChatFrame)->Arg(0)->Arg(1)->ArgName("pass")->Unit(benchmark::kMillisecond);

void RenderAnimated(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless(
        HeadlessAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    Screen screen;
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const float sway = 20 * std::sin(static_cast<float>(frame) * 0.1f);
        for (std::size_t i = 0; i < screen.panels.size(); ++i)
            screen.panels[i]->position.x =
                static_cast<float>(-300 + static_cast<int>(i % 5) * 150) + sway;
        // A ticking counter: a new text every frame.
        screen.captions[0]->text = "金币 " + std::to_string(frame);
        Engine::Get().Step(1.0 / 60);
        list.Clear();
        Engine::Get().Render(list);
        headless.Render(list);
    }
    state.counters["text_textures"] =
        static_cast<double>(headless.Renderer().Texts().TexturesCreated());
}
BENCHMARK(RenderAnimated)->Args({720, 1280})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// 200 rounded shapes of mixed sizes straight into the draw list: pills, circles, bordered
// panels and rings, a third of them see-through, as a busy screen of buttons and avatars has.
DrawList RoundedShapes() {
    DrawList list;
    for (int i = 0; i < 200; ++i) {
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Box;
        const float w = static_cast<float>(40 + (i * 37) % 220);
        const float h = static_cast<float>(30 + (i * 53) % 90);
        const Vec2 centre{static_cast<float>(60 + (i * 97) % 600),
                          static_cast<float>(60 + (i * 71) % 1160)};
        const std::uint8_t alpha = i % 3 == 0 ? 150 : 255;
        cmd.color = Color{static_cast<std::uint8_t>(90 + i % 150), 170, 210, alpha};
        switch (i % 4) {
            case 0:  // a pill
                cmd.size = {w, h};
                cmd.cornerRadius = h / 2;
                break;
            case 1:  // a circle, as a round avatar frame
                cmd.size = {h, h};
                cmd.cornerRadius = h / 2;
                cmd.borderWidth = 3;
                cmd.borderColor = {250, 250, 250, 255};
                break;
            case 2:  // a panel
                cmd.size = {w, h};
                cmd.cornerRadius = 12;
                cmd.borderWidth = 2;
                cmd.borderColor = {90, 80, 70, alpha};
                break;
            default:  // a ring with nothing inside
                cmd.size = {h, h};
                cmd.cornerRadius = h / 2;
                cmd.color.a = 0;
                cmd.borderWidth = 4;
                cmd.borderColor = {240, 190, 60, 255};
                break;
        }
        cmd.transform = Affine2D::Translate({centre.x - cmd.size.x / 2, centre.y - cmd.size.y / 2});
        list.Add(std::move(cmd));
    }
    return list;
}

void RenderRoundedShapes(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless(
        HeadlessAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    const DrawList list = RoundedShapes();
    for (auto _ : state) headless.Render(list);
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(RenderRoundedShapes)
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// The same shapes a little shrunk, as a window popping in draws them: every one is feathered.
void RenderPoppingShapes(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless(
        HeadlessAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    DrawList list;
    for (DrawCommand cmd : RoundedShapes().Commands()) {
        const Vec2 half{cmd.size.x / 2, cmd.size.y / 2};
        cmd.transform = cmd.transform * Affine2D::Translate(half) *
                        Affine2D::Scale({0.95f, 0.95f}) * Affine2D::Translate({-half.x, -half.y});
        list.Add(std::move(cmd));
    }
    for (auto _ : state) headless.Render(list);
    state.counters["commands"] = static_cast<double>(list.Size());
}
BENCHMARK(RenderPoppingShapes)->Args({720, 1280})->Unit(benchmark::kMillisecond);

// A picture's first draw: reading the file, clearing the dark fringe its clear pixels would
// give when filtered, and making the texture. Half of it is clear, as a cut-out's is.
void LoadPicture(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless;
    const int side = static_cast<int>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / "quistel-bench-pictures";
    std::filesystem::create_directories(dir);
    SDL_Surface* art = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(art, nullptr, SDL_MapRGBA(art->format, 0, 0, 0, 0));
    const SDL_Rect half{side / 4, 0, side / 2, side};
    SDL_FillRect(art, &half, SDL_MapRGBA(art->format, 230, 120, 90, 255));
    IMG_SavePNG(art, (dir / "cutout.png").c_str());
    SDL_FreeSurface(art);
    ResourceLoader::Get().SetGroupDir("bench", dir);
    PictureCache& pictures = headless.Renderer().Pictures();
    for (auto _ : state) {
        pictures.Clear();
        if (pictures.Get("bench", "cutout").texture == nullptr) state.SkipWithError("no picture");
    }
    ResourceLoader::Get().ClearGroupDir("bench");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(LoadPicture)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void Screenshot(benchmark::State& state) {
    Log::SetConsoleLevel(spdlog::level::off);
    SdlHeadless headless;
    Screen screen;
    DrawList list;
    Engine::Get().Render(list);
    const auto file = std::filesystem::temp_directory_path() / "quistel-bench-screenshot.png";
    for (auto _ : state) {
        if (!headless.SaveScreenshot(list, file)) state.SkipWithError("screenshot failed");
    }
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
}
BENCHMARK(Screenshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quistel
