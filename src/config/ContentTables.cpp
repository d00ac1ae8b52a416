/*
 * Reads the tables one after another into a single ContentTables, then derives four lookup
 * dictionaries from tables already read. Both steps report to the same `faults`, so its mode
 * decides the outcome: a throwing one ends the load at the first fault, while a collecting one
 * lets the remaining tables load too.
 */
#include "config/ContentTables.h"

#include <utility>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/ReadOnlySmallFurnitureModel.h"
#include "config/ReadOnlyTheatreConfigModel.h"

namespace quistel {

namespace {

template <class T>
void Read(const TableSource& source, TableFaults& faults, LoadedTable<T>& out) {
    if (auto table = CsvController::LoadTable<T>(source.name, source.firstDesc, source.byId, faults)) {
        out = std::move(*table);
    } else {
        // Reached only when faults are collected, as a throwing `faults` has already left by
        // exception. The file name is set even without rows, so later checks can still say which
        // table a fault belongs to.
        out.file = CsvController::FileName(source.name);
    }
}

}  // namespace

ContentTables ContentTables::Load(TableFaults& faults) {
    using Game = LoadingGameConf;
    using Story = LoadingChapterConf;
    ContentTables t;
    Read(Game::kProfession, faults, t.profession);
    Read(Game::kGlobalConst, faults, t.globalConst);
    Read(Game::kSceneExp, faults, t.sceneExp);
    Read(Game::kNormalSuite, faults, t.normalSuite);
    Read(Game::kSpecialSuite, faults, t.specialSuite);
    Read(Game::kSpecialSuiteById, faults, t.specialSuiteById);
    Read(Game::kNpcConfig, faults, t.npcConfig);
    Read(Game::kSmallFurniture, faults, t.smallFurniture);
    Read(ReadOnlySmallFurnitureModel::kSource, faults, t.smallFurnitureById);
    Read(Game::kJobConfig, faults, t.job);
    Read(Game::kEventCfg, faults, t.event);
    Read(Game::kMainTskCfg, faults, t.mainTask);
    Read(Game::kNormalTskCfg, faults, t.normalTask);
    Read(Game::kGuideCfg, faults, t.guide);
    Read(ReadOnlyTheatreConfigModel::kSource, faults, t.theatre);
    Read(Story::kChapterConfig, faults, t.chapter);
    Read(Story::kGroupConfig, faults, t.group);
    Read(Story::kStoryConfig, faults, t.story);
    Read(Story::kItemConfig, faults, t.item);
    Read(Story::kRelationConfig, faults, t.relation);

    // These take their rows from the tables filled above, so they must come after those reads;
    // built earlier, they would see empty tables.
    t.normalSuiteById = Game::BuildNormalSuiteDictById(t.normalSuite, faults);
    t.smallFurnitureByGuideId = Game::BuildSmallFurnitureDictByGuideId(t.smallFurniture, faults);
    t.relationByPoint = Story::BuildRelationConfigDictByPoint(t.relation, faults);
    t.chapterById = Story::BuildChapterConfigDictById(t.chapter, faults);
    return t;
}

}  // namespace quistel
