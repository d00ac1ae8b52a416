#pragma once

#include "config/ChapterConfig.h"
#include "config/EventCfg.h"
#include "config/GlobalConst.h"
#include "config/GroupConfig.h"
#include "config/GuideCfg.h"
#include "config/ItemConfig.h"
#include "config/JobConfig.h"
#include "config/LoadedTable.h"
#include "config/MainTskCfg.h"
#include "config/NormalSuite.h"
#include "config/NormalTskCfg.h"
#include "config/NpcConfig.h"
#include "config/Profession.h"
#include "config/RelationConfig.h"
#include "config/SceneExp.h"
#include "config/SmallAmphitheaterConfig.h"
#include "config/SmallFurniture.h"
#include "config/SpecialSuite.h"
#include "config/StoryConfig.h"
#include "config/TableFaults.h"
#include "config/TableTypes.h"

namespace quistel {

// Every table the game reads, each the way the game reads it, with the rows kept so the
// content checks can name the cells they find fault with.
struct ContentTables {
    // The item every reward may name without an Item row: gold.
    static constexpr int kGoldItem = 10000;

    LoadedTable<Profession> profession;
    LoadedTable<GlobalConst> globalConst;
    LoadedTable<SceneExp> sceneExp;
    LoadedTable<NormalSuite> normalSuite;
    LoadedTable<SpecialSuite> specialSuite;
    LoadedTable<SpecialSuite> specialSuiteById;
    LoadedTable<NpcConfig> npcConfig;
    LoadedTable<SmallFurniture> smallFurniture;
    LoadedTable<SmallFurniture> smallFurnitureById;
    LoadedTable<JobConfig> job;
    LoadedTable<EventCfg> event;
    LoadedTable<MainTskCfg> mainTask;
    LoadedTable<NormalTskCfg> normalTask;
    LoadedTable<GuideCfg> guide;
    LoadedTable<SmallAmphitheaterConfig> theatre;
    LoadedTable<ChapterConfig> chapter;
    LoadedTable<GroupConfig> group;
    LoadedTable<StoryConfig> story;
    LoadedTable<ItemConfig> item;
    LoadedTable<RelationConfig> relation;

    TableDict<NormalSuite> normalSuiteById;
    TableDict<SmallFurniture> smallFurnitureByGuideId;
    TableDict<RelationConfig> relationByPoint;
    TableDict<ChapterConfig> chapterById;

    bool HasItem(int id) const { return id == kGoldItem || item.records.contains(id); }

    // Reads every table from the resource group "textasset", sending every table fault to
    // `faults`; a missing table stays empty.
    static ContentTables Load(TableFaults& faults);
};

}  // namespace quistel
