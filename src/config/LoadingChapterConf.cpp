/*
 * Loads the story tables from CSV and derives lookups by other columns. LoadingCsv fills a
 * separate object and moves it into the instance as its last step, so an exception on the way
 * leaves the old tables untouched. The Build functions hold the choice of key column for each
 * lookup and depend only on their arguments.
 */
#include "config/LoadingChapterConf.h"

#include <utility>

#include "config/CsvController.h"
#include "config/TableIndex.h"

namespace quistel {

LoadingChapterConf& LoadingChapterConf::Instance() {
    static LoadingChapterConf instance;
    return instance;
}

// Assigns over the existing object, so references to the instance stay valid while its contents
// are replaced by empty tables.
void LoadingChapterConf::Reset() { Instance() = LoadingChapterConf(); }

void LoadingChapterConf::LoadingCsv() {
    auto faults = TableFaults::Throwing();
    LoadingChapterConf fresh;
    // Kept as a LoadedTable because the lookup by Id below needs the row places as well as the
    // records; for the same reason the records are copied out, not moved.
    auto chapters = CsvController::LoadTable<ChapterConfig>(kChapterConfig);
    fresh.ChapterConfigDict = chapters.records;
    fresh.GroupConfigDict = CsvController::LoadTable<GroupConfig>(kGroupConfig).records;
    fresh.StoryConfigDictById = CsvController::LoadTable<StoryConfig>(kStoryConfig).records;
    fresh.ItemConfigDictById = CsvController::LoadTable<ItemConfig>(kItemConfig).records;
    // The relation table's own by-first-cell dictionary is only the source of this lookup.
    auto relations = CsvController::LoadTable<RelationConfig>(kRelationConfig);

    fresh.RelationConfigDictByPoint = BuildRelationConfigDictByPoint(relations, faults);
    fresh.ChapterConfigDictById = BuildChapterConfigDictById(chapters, faults);
    fresh.GroupConfigDictById = BuildGroupConfigDictById(fresh.GroupConfigDict);
    *this = std::move(fresh);
}

// Faults go to the collector the caller passes in, so the caller decides what a bad key leads to.
TableDict<RelationConfig> LoadingChapterConf::BuildRelationConfigDictByPoint(const LoadedTable<RelationConfig>& table,
                                                                             TableFaults& faults) {
    return TableIndex::Unique(table, &RelationConfig::NeedPoint, "NeedPoint", faults);
}

TableDict<ChapterConfig> LoadingChapterConf::BuildChapterConfigDictById(const LoadedTable<ChapterConfig>& table,
                                                                        TableFaults& faults) {
    return TableIndex::Unique(table, &ChapterConfig::Id, "Id", faults);
}

// Takes bare records and no fault collector, since several levels sharing one Belong is the normal
// case.
TableGroups<GroupConfig> LoadingChapterConf::BuildGroupConfigDictById(const TableDict<GroupConfig>& records) {
    return TableIndex::Grouped(records, &GroupConfig::Belong);
}

}  // namespace quistel
