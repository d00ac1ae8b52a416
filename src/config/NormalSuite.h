/*
 * Describes one table row as a plain record and tells the table reader how to fill it. Fields()
 * ties each column name to the member that takes the cell, either a 32-bit integer or text.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One record of a normal-furniture slot's chain: its step prices, buffs and the record after it.
struct NormalSuite {
    std::int32_t Id = 0;
    std::string Name;
    std::string Icon;
    std::string MainIcon;
    std::int32_t NextId = 0;
    std::int32_t SceneValue = 0;
    // Kept as raw text, so code that needs numbers from it has to parse it first.
    std::string UpLevel;
    std::int32_t Exp = 0;
    std::int32_t Type = 0;
    std::string TypeName;
    std::int32_t BuffID = 0;
    // Text here, while SmallFurniture and SpecialSuite hold their BuffValue as an integer.
    std::string BuffValue;

    static const RecordFields<NormalSuite>& Fields() {
        // Built once, on the first call, and shared by later calls.
        static const RecordFields<NormalSuite> fields{
            {"Id", &NormalSuite::Id},           {"Name", &NormalSuite::Name},
            {"Icon", &NormalSuite::Icon},       {"MainIcon", &NormalSuite::MainIcon},
            {"NextId", &NormalSuite::NextId},   {"SceneValue", &NormalSuite::SceneValue},
            {"UpLevel", &NormalSuite::UpLevel}, {"Exp", &NormalSuite::Exp},
            {"Type", &NormalSuite::Type},       {"TypeName", &NormalSuite::TypeName},
            {"BuffID", &NormalSuite::BuffID},   {"BuffValue", &NormalSuite::BuffValue}};
        return fields;
    }
};

}  // namespace quistel
