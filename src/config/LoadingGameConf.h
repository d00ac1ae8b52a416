#pragma once

#include "config/EventCfg.h"
#include "config/GlobalConst.h"
#include "config/GuideCfg.h"
#include "config/JobConfig.h"
#include "config/LoadedTable.h"
#include "config/MainTskCfg.h"
#include "config/NormalSuite.h"
#include "config/NormalTskCfg.h"
#include "config/NpcConfig.h"
#include "config/Profession.h"
#include "config/SceneExp.h"
#include "config/SmallFurniture.h"
#include "config/SpecialSuite.h"
#include "config/TableFaults.h"
#include "config/TableSource.h"
#include "config/TableTypes.h"

namespace quistel {

// Every game table, read once at start-up and kept for the whole run, with the lookups
// derived from them.
class LoadingGameConf {
public:
    static constexpr TableSource kProfession{"Profession", true, false};
    static constexpr TableSource kGlobalConst{"Global_Const", false, false};
    static constexpr TableSource kSceneExp{"HouseLv", false, false};
    static constexpr TableSource kNormalSuite{"NormalFurniture", false, false};
    static constexpr TableSource kSpecialSuite{"SpecialFurniture", false, false};
    static constexpr TableSource kSpecialSuiteById{"SpecialFurniture", false, true};
    static constexpr TableSource kNpcConfig{"NpcConfig", false, false};
    static constexpr TableSource kSmallFurniture{"SmallFurniture", false, false};
    static constexpr TableSource kJobConfig{"job", false, false};
    static constexpr TableSource kEventCfg{"event", false, false};
    static constexpr TableSource kMainTskCfg{"MainTask", false, false};
    static constexpr TableSource kNormalTskCfg{"NormalTask", false, false};
    static constexpr TableSource kGuideCfg{"Guide", false, false};

    // The scene's singleton holder will own the instance once the engine layer has one; until
    // then it lives here for the whole run.
    static LoadingGameConf& Instance();
    // Empties the instance (a test, or a new run).
    static void Reset();

    // Reads every game table in order, builds the lookups, then reads the story tables. A
    // missing or broken table throws TableError and leaves these tables as they were.
    void LoadingCsv();

    // The lookups, shared with the content checker so both apply the same key rules.
    static TableDict<SmallFurniture> BuildSmallFurnitureDictByGuideId(const LoadedTable<SmallFurniture>& table,
                                                                      TableFaults& faults);
    static TableGroups<SmallFurniture> BuildSmallFurnitureDictByBuffId(const TableDict<SmallFurniture>& records);
    static TableDict<NormalSuite> BuildNormalSuiteDictById(const LoadedTable<NormalSuite>& table, TableFaults& faults);

    const TableDict<Profession>& GetProfessionsDict() const { return professionsDict; }
    const TableDict<GlobalConst>& GetGlobalConstDict() const { return globalConstDict; }
    const TableDict<SceneExp>& GetSceneExpDict() const { return sceneExpDict; }
    const TableDict<NpcConfig>& GetNpcConfigDict() const { return npcConfigDict; }
    const TableDict<SpecialSuite>& GetSpecialSuiteDict() const { return specialSuiteDict; }
    const TableDict<SmallFurniture>& GetSmallFurnitureDict() const { return smallFurnitureDict; }
    const TableDict<NormalSuite>& GetNormalFurnitureDict() const { return normalSuiteDict; }
    const TableDict<JobConfig>& GetJobConfigDict() const { return jobConfgDictionary; }

    TableDict<Profession> professionsDict;
    TableDict<GlobalConst> globalConstDict;
    TableDict<SceneExp> sceneExpDict;
    TableDict<NormalSuite> normalSuiteDict;
    TableDict<SpecialSuite> specialSuiteDict;
    TableDict<SpecialSuite> SpecialSuiteDictById;
    TableDict<NpcConfig> npcConfigDict;
    TableDict<SmallFurniture> smallFurnitureDict;
    TableDict<JobConfig> jobConfgDictionary;
    TableDict<EventCfg> EventCfgDic;
    TableDict<MainTskCfg> MainTskCfgs;
    TableDict<NormalTskCfg> NormalTskCfgs;
    TableDict<GuideCfg> GuideCfgs;
    TableDict<SmallFurniture> SmallFurnitureDictByGuideId;
    TableGroups<SmallFurniture> SmallFurnitureDictByBuffId;
    TableDict<NormalSuite> NormalSuiteDictById;

private:
    // The game tables with their lookups; what reading them took is freed before the story
    // tables are read.
    static LoadingGameConf LoadGameTables();
};

}  // namespace quistel
