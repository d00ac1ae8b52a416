/*
 * Describes one decoration row and its columns. The story checks look these records up from the
 * item table, so the two tables have to agree on ids.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One decoration: the normal-furniture record it decorates and the buff it sets when owned.
struct SmallFurniture {
    // An item of type 1 in the item table must have a row here with the same id, or CheckItems
    // reports the item.
    std::int32_t Id = 0;
    std::string Name;
    std::string Desc;
    std::int32_t GuideId = 0;
    std::string MainIcon;
    std::string Icon;
    std::int32_t BuffId = 0;
    // A plain integer, unlike the text BuffValue of NormalSuite, so code shared between the two
    // cannot treat them alike.
    std::int32_t BuffValue = 0;
    std::string BuffDesc;

    static const RecordFields<SmallFurniture>& Fields() {
        // Column names are matched as text, so renaming a member leaves the table's column as it
        // is until the string changes too.
        static const RecordFields<SmallFurniture> fields{{"Id", &SmallFurniture::Id},
                                                         {"Name", &SmallFurniture::Name},
                                                         {"Desc", &SmallFurniture::Desc},
                                                         {"GuideId", &SmallFurniture::GuideId},
                                                         {"MainIcon", &SmallFurniture::MainIcon},
                                                         {"Icon", &SmallFurniture::Icon},
                                                         {"BuffId", &SmallFurniture::BuffId},
                                                         {"BuffValue", &SmallFurniture::BuffValue},
                                                         {"BuffDesc", &SmallFurniture::BuffDesc}};
        return fields;
    }
};

}  // namespace quistel
