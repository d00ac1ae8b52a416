/*
 * Holds one row of the guide table as a plain record, with Fields() tying each column name to the
 * member it fills. LoadingGameConf loads the rows into GuideCfgs.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One step of the new-player guide.
struct GuideCfg {
    std::int32_t Id = 0;
    std::int32_t NextId = 0;
    std::string Desc1;
    std::string Desc2;
    std::string Desc3;
    std::int32_t Force = 0;
    std::int32_t ConditionId = 0;
    std::int32_t ConditionNum = 0;

    // A new column needs a member above and an entry here. The list is built on the first call and
    // shared by later ones, so callers may keep the reference.
    static const RecordFields<GuideCfg>& Fields() {
        static const RecordFields<GuideCfg> fields{{"Id", &GuideCfg::Id},
                                                   {"NextId", &GuideCfg::NextId},
                                                   {"Desc1", &GuideCfg::Desc1},
                                                   {"Desc2", &GuideCfg::Desc2},
                                                   {"Desc3", &GuideCfg::Desc3},
                                                   {"Force", &GuideCfg::Force},
                                                   {"ConditionId", &GuideCfg::ConditionId},
                                                   {"ConditionNum", &GuideCfg::ConditionNum}};
        return fields;
    }
};

}  // namespace quistel
