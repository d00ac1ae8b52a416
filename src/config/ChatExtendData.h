/*
 * Copies a level's fields out of its GroupConfig row into one flat value. The texts are the
 * struct's own copies, so whoever holds it no longer depends on the row once From has returned.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/GroupConfig.h"

namespace quistel {

// One level's data as the chat, the level list and quick play hand it to each other.
struct ChatExtendData {
    std::int32_t Belong = 0;
    std::int32_t Part = 0;
    std::string BgIcon;
    std::int32_t StoryId = 0;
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

    // Everything of the level but its row id and title.
    static ChatExtendData From(const GroupConfig& level) {
        // Designated initializers must follow the order in which the members are declared. A
        // member left out here silently keeps its default, 0 or an empty string, so a new field
        // has to be added both above and in this list.
        return ChatExtendData{
            .Belong = level.Belong,
            .Part = level.Part,
            .BgIcon = level.BgIcon,
            .StoryId = level.StoryId,
            .BasicItemId = level.BasicItemId,
            .BasicItemNum = level.BasicItemNum,
            .ItemId1 = level.ItemId1,
            .ItemNum1 = level.ItemNum1,
            .ItemId2 = level.ItemId2,
            .ItemNum2 = level.ItemNum2,
            .ItemId3 = level.ItemId3,
            .ItemNum3 = level.ItemNum3,
            .ItemId4 = level.ItemId4,
            .ItemNum4 = level.ItemNum4,
            .ItemId5 = level.ItemId5,
            .ItemNum5 = level.ItemNum5,
            .Target = level.Target,
            .WinDesc = level.WinDesc,
            .LoseDesc = level.LoseDesc,
        };
    }
};

}  // namespace quistel
