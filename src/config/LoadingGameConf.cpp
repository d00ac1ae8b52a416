/*
 * Loads the game tables from CSV, derives the furniture and suite lookups, and then has
 * LoadingChapterConf load the story tables. LoadGameTables does its work in a local object and
 * returns it, so the instance is assigned only after each game table and lookup has succeeded. The
 * static Build functions fix the key column of each lookup.
 */
#include "config/LoadingGameConf.h"

#include <utility>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "config/TableIndex.h"

namespace quistel {

LoadingGameConf& LoadingGameConf::Instance() {
    static LoadingGameConf instance;
    return instance;
}

// Empties the game tables only; the story tables belong to LoadingChapterConf, which has its own
// Reset.
void LoadingGameConf::Reset() { Instance() = LoadingGameConf(); }

void LoadingGameConf::LoadingCsv() {
    *this = LoadGameTables();
    // The story tables sit in a separate instance, which builds and replaces them on its own after
    // the game tables above are in place.
    LoadingChapterConf::Instance().LoadingCsv();
}

LoadingGameConf LoadingGameConf::LoadGameTables() {
    auto faults = TableFaults::Throwing();
    LoadingGameConf fresh;
    fresh.professionsDict = CsvController::LoadTable<Profession>(kProfession).records;
    fresh.globalConstDict = CsvController::LoadTable<GlobalConst>(kGlobalConst).records;
    fresh.sceneExpDict = CsvController::LoadTable<SceneExp>(kSceneExp).records;
    // The whole LoadedTable is kept for the lookup by Id below, which needs the row places too;
    // smallFurniture is kept likewise for the lookup by GuideId.
    auto normalSuites = CsvController::LoadTable<NormalSuite>(kNormalSuite);
    fresh.normalSuiteDict = normalSuites.records;
    // The SpecialFurniture table is read twice, through two sources that differ only in their last
    // flag, to fill two separate dictionaries.
    fresh.specialSuiteDict = CsvController::LoadTable<SpecialSuite>(kSpecialSuite).records;
    fresh.SpecialSuiteDictById = CsvController::LoadTable<SpecialSuite>(kSpecialSuiteById).records;
    fresh.npcConfigDict = CsvController::LoadTable<NpcConfig>(kNpcConfig).records;
    auto smallFurniture = CsvController::LoadTable<SmallFurniture>(kSmallFurniture);
    fresh.smallFurnitureDict = smallFurniture.records;
    fresh.jobConfgDictionary = CsvController::LoadTable<JobConfig>(kJobConfig).records;
    fresh.EventCfgDic = CsvController::LoadTable<EventCfg>(kEventCfg).records;
    fresh.MainTskCfgs = CsvController::LoadTable<MainTskCfg>(kMainTskCfg).records;
    fresh.NormalTskCfgs = CsvController::LoadTable<NormalTskCfg>(kNormalTskCfg).records;
    fresh.GuideCfgs = CsvController::LoadTable<GuideCfg>(kGuideCfg).records;

    // The lookups come after the loads because they are built from the records read above.
    fresh.SmallFurnitureDictByGuideId = BuildSmallFurnitureDictByGuideId(smallFurniture, faults);
    fresh.SmallFurnitureDictByBuffId = BuildSmallFurnitureDictByBuffId(fresh.smallFurnitureDict);
    fresh.NormalSuiteDictById = BuildNormalSuiteDictById(normalSuites, faults);
    return fresh;
}

TableDict<SmallFurniture> LoadingGameConf::BuildSmallFurnitureDictByGuideId(const LoadedTable<SmallFurniture>& table,
                                                                            TableFaults& faults) {
    return TableIndex::Unique(table, &SmallFurniture::GuideId, "GuideId", faults);
}

// Several pieces may share a BuffId, so they are grouped into lists and no fault collector is
// needed.
TableGroups<SmallFurniture> LoadingGameConf::BuildSmallFurnitureDictByBuffId(const TableDict<SmallFurniture>& records) {
    return TableIndex::Grouped(records, &SmallFurniture::BuffId);
}

// Passes the LoadedTable, not just its records, so that a key fault can be placed at its line and
// column.
TableDict<NormalSuite> LoadingGameConf::BuildNormalSuiteDictById(const LoadedTable<NormalSuite>& table,
                                                                 TableFaults& faults) {
    return TableIndex::Unique(table, &NormalSuite::Id, "Id", faults);
}

}  // namespace quistel
