#pragma once

#include "config/ChapterConfig.h"
#include "config/GroupConfig.h"
#include "config/ItemConfig.h"
#include "config/LoadedTable.h"
#include "config/RelationConfig.h"
#include "config/StoryConfig.h"
#include "config/TableFaults.h"
#include "config/TableSource.h"
#include "config/TableTypes.h"

namespace quistel {

// The story tables: chapters, levels, chat lines, reward items and relationship titles,
// read once at start-up and kept for the whole run.
class LoadingChapterConf {
public:
    static constexpr TableSource kChapterConfig{"ChapterConfig", false, false};
    static constexpr TableSource kGroupConfig{"GroupConfig", false, false};
    static constexpr TableSource kStoryConfig{"StoryConfig", false, true};
    static constexpr TableSource kItemConfig{"Item", false, true};
    static constexpr TableSource kRelationConfig{"Relation", false, true};

    // The scene's singleton holder will own the instance once the engine layer has one; until
    // then it lives here for the whole run.
    static LoadingChapterConf& Instance();
    // Empties the instance (a test, or a new run).
    static void Reset();

    // Reads the story tables in order and builds their lookups. A missing or broken table
    // throws TableError and leaves these tables as they were.
    void LoadingCsv();

    // The lookups, shared with the content checker so both apply the same key rules.
    static TableDict<RelationConfig> BuildRelationConfigDictByPoint(const LoadedTable<RelationConfig>& table,
                                                                    TableFaults& faults);
    static TableDict<ChapterConfig> BuildChapterConfigDictById(const LoadedTable<ChapterConfig>& table,
                                                               TableFaults& faults);
    // A chapter's levels in file order: a level's place in its list, from 1, is its Part.
    static TableGroups<GroupConfig> BuildGroupConfigDictById(const TableDict<GroupConfig>& records);

    TableDict<ChapterConfig> ChapterConfigDict;
    TableDict<GroupConfig> GroupConfigDict;
    TableDict<StoryConfig> StoryConfigDictById;
    TableDict<ItemConfig> ItemConfigDictById;
    TableDict<RelationConfig> RelationConfigDictByPoint;
    TableDict<ChapterConfig> ChapterConfigDictById;
    TableGroups<GroupConfig> GroupConfigDictById;
};

}  // namespace quistel
