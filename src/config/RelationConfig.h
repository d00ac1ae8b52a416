/*
 * Describes one title row and maps its three columns to members.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One relationship title and the chapter points it needs.
struct RelationConfig {
    std::int32_t Lv = 0;
    std::string LvName;
    // StoryTableRules expects 0 on the first row and a strictly higher value on each row after it,
    // in table order.
    std::int32_t NeedPoint = 0;

    static const RecordFields<RelationConfig>& Fields() {
        static const RecordFields<RelationConfig> fields{{"Lv", &RelationConfig::Lv},
                                                         {"LvName", &RelationConfig::LvName},
                                                         {"NeedPoint", &RelationConfig::NeedPoint}};
        return fields;
    }
};

}  // namespace quistel
