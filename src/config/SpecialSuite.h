/*
 * Describes one furniture level as a flat row and lists its columns for the table reader. Each
 * level is a record of its own with its own costs and buff, and NextId is the link from one record
 * to another.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One level of a special furniture piece: the fragments it takes and the buff it gives.
struct SpecialSuite {
    // Integers default to zero and texts to empty, so a record is in a known state before the
    // reader fills it.
    std::int32_t Id = 0;
    std::string Name;
    std::string Desc;
    std::string Icon;
    std::string MainIcon;
    std::int32_t NextId = 0;
    // Item and count sit in two integer cells here, unlike the ItemId cell of NormalTskCfg, which
    // packs both into text that has to be parsed.
    std::int32_t CallreqItem = 0;
    std::int32_t CallreqItemCount = 0;
    std::int32_t UpLevelItem = 0;
    // The same spelling is used as the column name in Fields(), so changing it there also means
    // changing the table's header.
    std::int32_t UpLevelVount = 0;
    std::int32_t Exp = 0;
    std::int32_t BuffId = 0;
    std::int32_t BuffValue = 0;
    std::string BuffDesc;
    std::int32_t Type = 0;
    std::string TypeName;

    static const RecordFields<SpecialSuite>& Fields() {
        // Every member above has one entry. When adding a column, extend both places, and use only
        // std::int32_t or std::string, the two types a RecordField can point to.
        static const RecordFields<SpecialSuite> fields{{"Id", &SpecialSuite::Id},
                                                       {"Name", &SpecialSuite::Name},
                                                       {"Desc", &SpecialSuite::Desc},
                                                       {"Icon", &SpecialSuite::Icon},
                                                       {"MainIcon", &SpecialSuite::MainIcon},
                                                       {"NextId", &SpecialSuite::NextId},
                                                       {"CallreqItem", &SpecialSuite::CallreqItem},
                                                       {"CallreqItemCount", &SpecialSuite::CallreqItemCount},
                                                       {"UpLevelItem", &SpecialSuite::UpLevelItem},
                                                       {"UpLevelVount", &SpecialSuite::UpLevelVount},
                                                       {"Exp", &SpecialSuite::Exp},
                                                       {"BuffId", &SpecialSuite::BuffId},
                                                       {"BuffValue", &SpecialSuite::BuffValue},
                                                       {"BuffDesc", &SpecialSuite::BuffDesc},
                                                       {"Type", &SpecialSuite::Type},
                                                       {"TypeName", &SpecialSuite::TypeName}};
        return fields;
    }
};

}  // namespace quistel
