// What the main screen costs: one frame of the lobby over the flat (the top bar, the book and
// side buttons, the strip of furniture cells) through the software renderer, still and while a
// purchase animates; and one purchase step from the tap on a cell to the save, in memory and
// on disk. The game is the real one, logged in through its own login on virtual time.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "core/IPlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/sdl/SdlHeadless.h"
#include "engine/widgets/ScrollList.h"
#include "house/INormalFurnitureModel.h"
#include "house/NormalFurnitureCell.h"
#include "platform/Log.h"
#include "save/KeyValueFile.h"
#include "support/ScriptedGame.h"
#include "ui/UIRoot.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

// A new player in the lobby with gold for every step a benchmark takes.
test::ScriptedGame& GameInTheLobby() {
    static test::ScriptedGame game;
    static bool entered = false;
    if (!entered) {
        entered = true;
        Log::SetConsoleLevel(spdlog::level::off);
        const std::string failed = game.Ok() ? game.Play("enter-game\nwait 2\n", "bench_lobby") : game.Failure();
        if (!failed.empty()) throw std::runtime_error("the lobby did not come up: " + failed);
    }
    return game;
}

// The strip keeps views only for the cells in sight: it is scrolled to its start, the sofa's.
NormalFurnitureCell& SofaCell() {
    Node* strip = UIRoot::GetUIRoot().FindDeep("NormalFurniture");
    Node* viewport = strip != nullptr ? strip->Find("Viewport") : nullptr;
    auto* list = viewport != nullptr ? viewport->GetComponent<ScrollList>() : nullptr;
    if (list == nullptr) throw std::runtime_error("the lobby has no furniture strip");
    list->SetNormalizedPosition(0);
    Engine::Get().Step(kFrame);
    Node* node = list->ViewAt(0);
    if (node == nullptr || node->GetComponent<NormalFurnitureCell>() == nullptr)
        throw std::runtime_error("the lobby's strip shows no sofa cell");
    return *node->GetComponent<NormalFurnitureCell>();
}

// The sofa back at its first record, one step done, so a round of taps never runs out of steps.
void SofaBackToItsStart(NormalFurnitureCell& cell) {
    auto& game = QuistelGame::Interface();
    auto& sofa = game.GetModel<INormalFurnitureModel>()->NormalFurnitureDict().at("Sofa");
    sofa.Id = 101;
    sofa.Level = 1;
    sofa.TotalLv = 1;
    game.GetSystem<IPlayerBaseSystem>()->AddMoney(100000, false);
    cell.ResetData("Sofa");
}

void RenderFrames(benchmark::State& state, bool purchasing) {
    GameInTheLobby();
    SdlHeadless headless;
    NormalFurnitureCell& cell = SofaCell();
    SofaBackToItsStart(cell);
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        // A purchase step every 1.2 seconds: the piece lights, the particle flies to the level.
        if (purchasing && frame++ % 72 == 0) {
            state.PauseTiming();
            if (frame > 72 * 15) {
                SofaBackToItsStart(cell);
                frame = 1;
            }
            cell.OnUnLockTap();
            state.ResumeTiming();
        }
        Engine::Get().Step(kFrame);
        list.Clear();
        Engine::Get().Render(list);
        headless.Render(list);
    }
    state.counters["draw_commands"] = static_cast<double>(list.Size());
}

void LobbyStatic(benchmark::State& state) { RenderFrames(state, false); }
BENCHMARK(LobbyStatic)->Unit(benchmark::kMillisecond);

void LobbyPurchaseAnimating(benchmark::State& state) { RenderFrames(state, true); }
BENCHMARK(LobbyPurchaseAnimating)->Unit(benchmark::kMillisecond);

// A tap on the sofa's cell takes the gold, steps the slot and writes what changed into the save
// held in memory; with range(0) 1 the save is also stored on disk (written, flushed, renamed).
void PurchaseTapToSaved(benchmark::State& state) {
    GameInTheLobby();
    const bool toDisk = state.range(0) != 0;
    NormalFurnitureCell& cell = SofaCell();
    SofaBackToItsStart(cell);
    int steps = 0;
    for (auto _ : state) {
        if (++steps > 15) {
            state.PauseTiming();
            SofaBackToItsStart(cell);
            steps = 1;
            state.ResumeTiming();
        }
        cell.OnUnLockTap();
        if (toDisk && !KeyValueFile::Default().StoreCache()) state.SkipWithError("the save could not be stored");
    }
}
BENCHMARK(PurchaseTapToSaved)->Arg(0)->Arg(1)->ArgName("disk")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quistel
