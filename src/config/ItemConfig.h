/*
 * Holds one row of the item table as a plain record, with Fields() tying each column name to its
 * member; both the story tables and ReadItemTableIds load it.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One reward item; 10000 is gold.
struct ItemConfig {
    std::int32_t Id = 0;
    std::int32_t Type = 0;
    std::string Name;
    std::string Desc;
    std::string Icon;

    // Built once, on the first call; a new column needs a member and an entry here.
    static const RecordFields<ItemConfig>& Fields() {
        static const RecordFields<ItemConfig> fields{{"Id", &ItemConfig::Id},
                                                     {"Type", &ItemConfig::Type},
                                                     {"Name", &ItemConfig::Name},
                                                     {"Desc", &ItemConfig::Desc},
                                                     {"Icon", &ItemConfig::Icon}};
        return fields;
    }
};

}  // namespace quistel
