// What one frame of the flat behind the lobby costs through the software renderer: every
// piece bought and decorated, the view on the busiest screen, still and while a purchase
// pans the view, lights the piece and shines over a new background.
#include <benchmark/benchmark.h>

#include "config/LoadingGameConf.h"
#include "core/IPlayerBaseModel.h"
#include "core/QuistelGame.h"
#include "engine/DrawList.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/sdl/SdlHeadless.h"
#include "house/CameraController.h"
#include "house/HouseScene.h"
#include "house/IBuffModel.h"
#include "house/INormalFurnitureModel.h"
#include "house/ISpecialFurnitureModel.h"
#include "house/InitTwoDCommand.h"
#include "house/NormalFurnitureLevelCommand.h"
#include "house/TwoDEventListener.h"
#include "save/KeyValueFile.h"
#include "ui/UIRoot.h"
#include "BenchEnvironment.h"

namespace quistel {
namespace {

constexpr double kFrame = 1.0 / 60;

// The environment, and the tables the house is built from.
void InstallEnvironment() {
    bench::InstallEnvironment("house");
    LoadingGameConf::Instance().LoadingCsv();
}

// A player who owns every piece, two records along each chain, with every decoration.
TwoDEventListener& FurnishedHouse() {
    Node::FlushDestroyed();
    Engine::Reset();
    QuistelGame::Reset();
    KeyValueFile::ResetDefault();
    KeyValueFile::Default().CacheFile();
    QuistelGame::InitData();
    auto& game = QuistelGame::Interface();
    const auto& tables = LoadingGameConf::Instance();
    for (auto& [name, slot] : game.GetModel<INormalFurnitureModel>()->NormalFurnitureDict()) {
        slot.Status = 2;
        if (const auto* record = tables.NormalSuiteDictById.find(slot.Id); record && *record && (*record)->NextId)
            slot.Id = (*record)->NextId;
    }
    for (auto& [name, piece] : game.GetModel<ISpecialFurnitureModel>()->SpecialFurnitureDict()) piece.UnClock = 1;
    for (const auto& [id, decoration] : tables.smallFurnitureDict)
        game.GetModel<IBuffModel>()->CreateOrUpdateBuff(decoration->BuffId, decoration->BuffValue, true);
    UIRoot::Init();
    Node* twoD = Engine::Get().SceneRoot().AddChild(MakeHouseScene());
    auto& house = *twoD->GetComponent<TwoDEventListener>();
    Engine::Get().Step(kFrame);
    game.SendCommand(InitTwoDCommand());
    // The kitchen screen holds the most pieces.
    house.m2DCamera->LookAt(house.layout.config.MainCameraPos.back());
    Engine::Get().Step(kFrame);
    return house;
}

void HouseStatic(benchmark::State& state) {
    InstallEnvironment();
    SdlHeadless headless;
    FurnishedHouse();
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        Engine::Get().Render(list);
        headless.Render(list);
    }
    state.counters["draw_commands"] = static_cast<double>(list.Size());
    Engine::Reset();
    QuistelGame::Reset();
}
BENCHMARK(HouseStatic)->Unit(benchmark::kMillisecond);

// Each round is one frame of a 1.2-second stretch that starts with a purchase on the first
// screen (the view pans across the flat) and a flat level-up (the shine); it starts again
// when the stretch is over.
void HousePurchaseAnimating(benchmark::State& state) {
    InstallEnvironment();
    SdlHeadless headless;
    TwoDEventListener& house = FurnishedHouse();
    auto& game = QuistelGame::Interface();
    auto* player = game.GetModel<IPlayerBaseModel>();
    const auto& sofa = game.GetModel<INormalFurnitureModel>()->NormalFurnitureDict().at("Sofa");
    DrawList list;
    int frame = 0;
    int level = 0;
    for (auto _ : state) {
        if (frame++ % 72 == 0) {
            state.PauseTiming();
            house.m2DCamera->LookAt(house.layout.config.MainCameraPos.back());
            game.SendCommand(NormalFurnitureLevelCommand("Sofa", sofa.Id, true, true));
            player->Skin().SetValue(++level % 2 == 0 ? "bg_level2" : "bg_level3");
            state.ResumeTiming();
        }
        Engine::Get().Step(kFrame);
        list.Clear();
        Engine::Get().Render(list);
        headless.Render(list);
    }
    Engine::Reset();
    QuistelGame::Reset();
}
BENCHMARK(HousePurchaseAnimating)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quistel
