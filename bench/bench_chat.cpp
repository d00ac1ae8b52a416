// What the chat costs: adding a row to a chat of 100 to 5000 rows, beside the same at 100 rows
// (only the new row is measured, and only the rows in sight have views, so the length should
// not matter), and a whole level played on virtual time from the first line to the pass
// window, with the real font measuring the text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "config/ChatExtendData.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "core/QuistelGame.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ResourceLoader.h"
#include "engine/sdl/SdlHeadless.h"
#include "engine/widgets/ScrollList.h"
#include "save/KeyValueFile.h"
#include "story/Chat.h"
#include "story/ChatScrollerController.h"
#include "story/ChatWindow.h"
#include "story/ChatWindows.h"
#include "story/OutcomeWindows.h"
#include "ui/BaseWindow.h"
#include "ui/WindowManager.h"
#include "BenchEnvironment.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

ChatCellData Row(int i) {
    ChatCellData row;
    row.CellType =
        i % 2 == 0 ? ChatCellData::CellTypes::OtherText : ChatCellData::CellTypes::MyText;
    row.Icon = i % 2 == 0 ? "head_linxiaoyu" : "自由职业";
    // Every third row wraps onto two or three lines, as the shipped story's longer lines do; no
    // two rows say the same, so each is measured with the font, not from what it measured before.
    row.SomeText = std::to_string(i) +
                   (i % 3 == 0 ? "对了，楼道的灯坏了好几天，晚上回来要小心哦，我明天找物业来修。"
                               : "好呀好呀！");
    return row;
}

// Milliseconds a row took at 100 rows, the baseline of the longer chats.
double rowAtHundredMs = 0;

// Adding a row to a chat that already holds range(0) - 1 rows; each timed round adds one more,
// so the rows run from range(0) to range(0) + iterations - 1.
void AddRowToLongChat(benchmark::State& state) {
    bench::InstallEnvironment("chat");
    SdlHeadless headless;
    Node::FlushDestroyed();
    Engine::Reset();
    Node* node = Engine::Get().SceneRoot().AddChild("ChatList");
    node->size = {720, 852};
    auto* list = node->AddComponent<ScrollList>();
    auto* rows = node->AddComponent<ChatScrollerController>(list);
    Engine::Get().Step(kFrame);
    const auto before = static_cast<int>(state.range(0)) - 1;
    for (int i = 0; i < before; ++i) rows->AddNewRow(Row(i));
    int next = before;
    std::chrono::duration<double, std::milli> spent{0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows->AddNewRow(Row(next++));
        spent += std::chrono::steady_clock::now() - start;
    }
    const double perRow = spent.count() / static_cast<double>(state.iterations());
    if (state.range(0) == 100) rowAtHundredMs = perRow;
    state.counters["vs_row_100"] = rowAtHundredMs > 0 ? perRow / rowAtHundredMs : 0;
    state.counters["rows_at_end"] = static_cast<double>(rows->GetNumberOfCells());
    state.counters["views_kept"] =
        static_cast<double>(list->ActiveViewCount() + list->RecycledViewCount());
    Engine::Reset();
}
BENCHMARK(AddRowToLongChat)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

bool Showing(WindowType type) {
    BaseWindow* window = WindowManager::Instance().Find(type);
    return window != nullptr && window->IsVisible();
}

// The first level of the shipped story from its start to the pass window at 60 frames a
// second of virtual time, taking the first option at every choice (about 22 seconds of play:
// the chapter card, then each line after the time the row before it takes to read).
void PlayLevel(benchmark::State& state) {
    bench::InstallEnvironment("chat");
    SdlHeadless headless;
    ResourceLoader::Get().SetRoot(QUISTEL_SOURCE_RESOURCES);
    LoadingGameConf::Instance().LoadingCsv();
    RegisterChatWindows();
    RegisterOutcomeWindows();
    const GroupConfig& level = *LoadingChapterConf::Instance().GroupConfigDictById.at(1).at(0);
    double played = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Node::FlushDestroyed();
        Engine::Reset();
        QuistelGame::Reset();
        KeyValueFile::ResetDefault();
        KeyValueFile::Default().CacheFile();
        QuistelGame::InitData();
        state.ResumeTiming();

        Chat* chat = ChatWindow::OpenWithLevel(ChatExtendData::From(level));
        const double start = Engine::Get().Time();
        frames = 0;
        while (chat != nullptr && !Showing(WindowType::PassWindow) &&
               !Showing(WindowType::FailWindow) && Engine::Get().Time() - start < 120) {
            Engine::Get().Step(kFrame);
            ++frames;
            if (chat->GetState() == Chat::State::Choosing) chat->ChooseOption(0);
        }
        played = Engine::Get().Time() - start;
    }
    state.counters["virtual_seconds"] = played;
    state.counters["frames"] = frames;
    Engine::Reset();
    QuistelGame::Reset();
}
BENCHMARK(PlayLevel)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quistel
