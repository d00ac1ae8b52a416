/*
 * Lists the concrete models, systems and utilities that make up the game and files each under its
 * interface. The work is split into two functions, one for configuration tables and services, one
 * for the player's data. Installing them only hands the functions over; the objects are made when
 * the functions are called, new ones on each call.
 */
#include "boot/GameContents.h"

#include <memory>

#include "ads/NativeShare.h"
#include "config/ReadOnlyGlobalConfigModel.h"
#include "config/ReadOnlySmallFurnitureModel.h"
#include "config/ReadOnlyTheatreConfigModel.h"
#include "core/GameModel.h"
#include "core/PlayerBaseModel.h"
#include "core/PlayerBaseSystem.h"
#include "core/QuistelGame.h"
#include "house/BagModel.h"
#include "house/BagSystem.h"
#include "house/BuffModel.h"
#include "house/NormalFurnitureModel.h"
#include "house/NormalFurnitureSystem.h"
#include "house/NpcModel.h"
#include "house/SmallAmphitheaterSystem.h"
#include "house/SmallFurnitureModel.h"
#include "house/SpecialFurnitureModel.h"
#include "house/SpecialFurnitureSystem.h"
#include "progress/TaskModel.h"
#include "save/FileStorage.h"
#include "save/GameSaveSystem.h"
#include "save/SaveFileStorage.h"
#include "save/mVersionSystem.h"
#include "story/StoryModel.h"
#include "work/WorkModel.h"

namespace quistel {

namespace {

void RegisterTables(QuistelGame& game) {
    // The interface has to be spelled out: left to deduction, the key would be the concrete class,
    // and a lookup by interface would find nothing.
    game.RegisterSystem<IVersionSystem>(std::make_shared<mVersionSystem>());
    game.RegisterModel<IReadOnlyGlobalConfigModel>(std::make_shared<ReadOnlyGlobalConfigModel>());
    game.RegisterModel<IReadOnlySmallFurnitureModel>(std::make_shared<ReadOnlySmallFurnitureModel>());
    game.RegisterModel<IReadOnlyTheatreConfigModel>(std::make_shared<ReadOnlyTheatreConfigModel>());
    game.RegisterUtility<IFileStorage>(std::make_shared<FileStorage>());
    game.RegisterUtility<IStorage>(std::make_shared<SaveFileStorage>());
    game.RegisterUtility<INativeShare>(std::make_shared<NativeShare>());
}

// Parts registered before the container is initialised get OnInit later, models first and then
// systems, each group in registration order. Registered afterwards, each gets OnInit on the spot,
// before the next line runs, so a model that looks up one further down would get nullptr.
void RegisterPlayerData(QuistelGame& game) {
    // The order is the order in which the models read the save.
    game.RegisterModel<IBagModel>(std::make_shared<BagModel>());
    game.RegisterModel<ISpecialFurnitureModel>(std::make_shared<SpecialFurnitureModel>());
    game.RegisterModel<INormalFurnitureModel>(std::make_shared<NormalFurnitureModel>());
    game.RegisterModel<IPlayerBaseModel>(std::make_shared<PlayerBaseModel>());
    game.RegisterModel<IBuffModel>(std::make_shared<BuffModel>());
    game.RegisterModel<ISmallFurnitureModel>(std::make_shared<SmallFurnitureModel>());
    game.RegisterModel<INpcModel>(std::make_shared<NpcModel>());
    game.RegisterModel<IStoryModel>(std::make_shared<StoryModel>());
    game.RegisterModel<ITaskModel>(std::make_shared<TaskModel>());
    game.RegisterModel<IWorkModel>(std::make_shared<WorkModel>());
    game.RegisterModel<IGameModel>(std::make_shared<GameModel>());
    // Systems come after the models, so that even when parts are initialised as they are
    // registered, a system's OnInit finds all the models above.
    game.RegisterSystem<IGameSaveSystem>(std::make_shared<GameSaveSystem>());
    game.RegisterSystem<IBagSystem>(std::make_shared<BagSystem>());
    game.RegisterSystem<ISpecialFurnitureSystem>(std::make_shared<SpecialFurnitureSystem>());
    game.RegisterSystem<INormalFurnitureSystem>(std::make_shared<NormalFurnitureSystem>());
    game.RegisterSystem<IPlayerBaseSystem>(std::make_shared<PlayerBaseSystem>());
    game.RegisterSystem<ISmallAmphitheaterSystem>(std::make_shared<SmallAmphitheaterSystem>());
}

}  // namespace

// The tables function is first in the pair and the player data function second.
void InstallGameContents() { QuistelGame::SetContents({RegisterTables, RegisterPlayerData}); }

}  // namespace quistel
