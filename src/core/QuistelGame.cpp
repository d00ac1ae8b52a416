#include "core/QuistelGame.h"

#include <memory>

#include "ads/NativeShare.h"
#include "config/ReadOnlyGlobalConfigModel.h"
#include "config/ReadOnlySmallFurnitureModel.h"
#include "config/ReadOnlyTheatreConfigModel.h"
#include "core/GameModel.h"
#include "core/PlayerBaseModel.h"
#include "core/PlayerBaseSystem.h"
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
#include "platform/Log.h"
#include "progress/TaskModel.h"
#include "save/FileStorage.h"
#include "save/GameSaveSystem.h"
#include "save/SaveFileStorage.h"
#include "save/mVersionSystem.h"
#include "story/StoryModel.h"
#include "work/WorkModel.h"

namespace quistel {

namespace {
std::unique_ptr<QuistelGame>& Slot() {
    static std::unique_ptr<QuistelGame> instance;
    return instance;
}
}  // namespace

QuistelGame& QuistelGame::Interface() {
    auto& slot = Slot();
    if (!slot) {
        auto game = std::make_unique<QuistelGame>();
        game->Init();
        game->InitialiseRegistered();
        slot = std::move(game);
    }
    return *slot;
}

bool QuistelGame::Exists() { return Slot() != nullptr; }

void QuistelGame::Reset() { Slot().reset(); }

void QuistelGame::Init() {
    RegisterSystem<IVersionSystem>(std::make_shared<mVersionSystem>());
    RegisterModel<IReadOnlyGlobalConfigModel>(std::make_shared<ReadOnlyGlobalConfigModel>());
    RegisterModel<IReadOnlySmallFurnitureModel>(std::make_shared<ReadOnlySmallFurnitureModel>());
    RegisterModel<IReadOnlyTheatreConfigModel>(std::make_shared<ReadOnlyTheatreConfigModel>());
    RegisterUtility<IFileStorage>(std::make_shared<FileStorage>());
    RegisterUtility<IStorage>(std::make_shared<SaveFileStorage>());
    RegisterUtility<INativeShare>(std::make_shared<NativeShare>());
}

void QuistelGame::InitData() {
    auto& game = Interface();
    if (game.dataRegistered_) {
        Log::Get().error("InitData 只能调用一次");
        return;
    }
    game.RegisterData();
}

bool QuistelGame::DataRegistered() { return Exists() && Slot()->dataRegistered_; }

void QuistelGame::RegisterData() {
    dataRegistered_ = true;
    // The order is the order in which the models read the save.
    RegisterModel<IBagModel>(std::make_shared<BagModel>());
    RegisterModel<ISpecialFurnitureModel>(std::make_shared<SpecialFurnitureModel>());
    RegisterModel<INormalFurnitureModel>(std::make_shared<NormalFurnitureModel>());
    RegisterModel<IPlayerBaseModel>(std::make_shared<PlayerBaseModel>());
    RegisterModel<IBuffModel>(std::make_shared<BuffModel>());
    RegisterModel<ISmallFurnitureModel>(std::make_shared<SmallFurnitureModel>());
    RegisterModel<INpcModel>(std::make_shared<NpcModel>());
    RegisterModel<IStoryModel>(std::make_shared<StoryModel>());
    RegisterModel<ITaskModel>(std::make_shared<TaskModel>());
    RegisterModel<IWorkModel>(std::make_shared<WorkModel>());
    RegisterModel<IGameModel>(std::make_shared<GameModel>());
    RegisterSystem<IGameSaveSystem>(std::make_shared<GameSaveSystem>());
    RegisterSystem<IBagSystem>(std::make_shared<BagSystem>());
    RegisterSystem<ISpecialFurnitureSystem>(std::make_shared<SpecialFurnitureSystem>());
    RegisterSystem<INormalFurnitureSystem>(std::make_shared<NormalFurnitureSystem>());
    RegisterSystem<IPlayerBaseSystem>(std::make_shared<PlayerBaseSystem>());
    RegisterSystem<ISmallAmphitheaterSystem>(std::make_shared<SmallAmphitheaterSystem>());
}

}  // namespace quistel
