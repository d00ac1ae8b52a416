/*
 * Holds one row of the level table as a plain record and lists, in Fields(), which column name
 * fills which member. LoadingChapterConf reads the rows through CsvController::LoadTable and then
 * groups them by Belong, so a chapter's levels can be reached together. Each member has a zero or
 * empty default, so a new record has defined values before a cell is stored in it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One level of a chapter: where its chat starts and what passing it pays.
struct GroupConfig {
    std::int32_t Id = 0;
    // The key the levels are grouped by: BuildGroupConfigDictById in LoadingChapterConf puts
    // records with the same Belong into one list.
    std::int32_t Belong = 0;
    // Goes with the row's place in its chapter's list, counted from 1: the third row with the same
    // Belong is Part 3, so reordering rows in the table reorders levels.
    std::int32_t Part = 0;
    std::string Title;
    std::string BgIcon;
    std::int32_t StoryId = 0;
    // An item id and its count take two plain integer columns, here and in the numbered pairs
    // below, so no compound cell has to be parsed for them.
    std::int32_t BasicItemId = 0;
    std::int32_t BasicItemNum = 0;
    std::int32_t ItemId1 = 0;
    std::int32_t ItemNum1 = 0;
    std::int32_t ItemId2 = 0;
    std::int32_t ItemNum2 = 0;
    std::int32_t ItemId3 = 0;
    std::int32_t ItemNum3 = 0;
    std::int32_t ItemId4 = 0;
    std::int32_t ItemNum4 = 0;
    std::int32_t ItemId5 = 0;
    std::int32_t ItemNum5 = 0;
    std::string Target;
    std::string WinDesc;
    std::string LoseDesc;

    // The column names are string literals that the compiler cannot check against the members, so
    // a new or renamed column needs both its member and its entry here changed.
    static const RecordFields<GroupConfig>& Fields() {
        static const RecordFields<GroupConfig> fields{{"Id", &GroupConfig::Id},
                                                      {"Belong", &GroupConfig::Belong},
                                                      {"Part", &GroupConfig::Part},
                                                      {"Title", &GroupConfig::Title},
                                                      {"BgIcon", &GroupConfig::BgIcon},
                                                      {"StoryId", &GroupConfig::StoryId},
                                                      {"BasicItemId", &GroupConfig::BasicItemId},
                                                      {"BasicItemNum", &GroupConfig::BasicItemNum},
                                                      {"ItemId1", &GroupConfig::ItemId1},
                                                      {"ItemNum1", &GroupConfig::ItemNum1},
                                                      {"ItemId2", &GroupConfig::ItemId2},
                                                      {"ItemNum2", &GroupConfig::ItemNum2},
                                                      {"ItemId3", &GroupConfig::ItemId3},
                                                      {"ItemNum3", &GroupConfig::ItemNum3},
                                                      {"ItemId4", &GroupConfig::ItemId4},
                                                      {"ItemNum4", &GroupConfig::ItemNum4},
                                                      {"ItemId5", &GroupConfig::ItemId5},
                                                      {"ItemNum5", &GroupConfig::ItemNum5},
                                                      {"Target", &GroupConfig::Target},
                                                      {"WinDesc", &GroupConfig::WinDesc},
                                                      {"LoseDesc", &GroupConfig::LoseDesc}};
        return fields;
    }
};

}  // namespace quistel
