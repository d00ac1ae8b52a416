#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One chat line: a line, a choice of two options or the end of a level.
struct StoryConfig {
    std::int32_t Id = 0;
    std::string NpcIcon;
    std::string NpcName;
    std::int32_t Event = 0;
    std::string Msg1;
    std::string Msg2;
    std::int32_t To1 = 0;
    std::int32_t To2 = 0;
    std::int32_t Position = 0;

    static const RecordFields<StoryConfig>& Fields() {
        static const RecordFields<StoryConfig> fields{
            {"Id", &StoryConfig::Id},       {"NpcIcon", &StoryConfig::NpcIcon}, {"NpcName", &StoryConfig::NpcName},
            {"Event", &StoryConfig::Event}, {"Msg1", &StoryConfig::Msg1},       {"Msg2", &StoryConfig::Msg2},
            {"To1", &StoryConfig::To1},     {"To2", &StoryConfig::To2},         {"Position", &StoryConfig::Position}};
        return fields;
    }
};

}  // namespace quistel
