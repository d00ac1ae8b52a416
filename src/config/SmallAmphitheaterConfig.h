/*
 * Describes one visitor row and lists its columns for the table reader. ReadOnlyTheatreConfigModel
 * loads these records into a dictionary by id.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One amphitheater visitor; its id is also the name of its figure in the scene.
struct SmallAmphitheaterConfig {
    // The key of the loaded dictionary, so two visitors cannot both be found under the same id.
    std::int32_t Id = 0;
    std::string Name;
    std::int32_t Type = 0;
    std::int32_t Reward = 0;
    std::int32_t GoldFactor = 0;
    std::int32_t Weight = 0;

    static const RecordFields<SmallAmphitheaterConfig>& Fields() {
        // Entries follow the order of the members above, which makes a forgotten one easy to spot;
        // a member without an entry keeps its default of zero or empty text.
        static const RecordFields<SmallAmphitheaterConfig> fields{{"Id", &SmallAmphitheaterConfig::Id},
                                                                  {"Name", &SmallAmphitheaterConfig::Name},
                                                                  {"Type", &SmallAmphitheaterConfig::Type},
                                                                  {"Reward", &SmallAmphitheaterConfig::Reward},
                                                                  {"GoldFactor", &SmallAmphitheaterConfig::GoldFactor},
                                                                  {"Weight", &SmallAmphitheaterConfig::Weight}};
        return fields;
    }
};

}  // namespace quistel
