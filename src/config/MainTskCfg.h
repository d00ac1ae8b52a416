#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One chapter goal: flowers to collect in a chapter and the reward for them.
struct MainTskCfg {
    std::int32_t Id = 0;
    std::int32_t CheckPoint = 0;
    std::int32_t Star = 0;
    std::string ItemId;

    static const RecordFields<MainTskCfg>& Fields() {
        static const RecordFields<MainTskCfg> fields{{"Id", &MainTskCfg::Id},
                                                     {"CheckPoint", &MainTskCfg::CheckPoint},
                                                     {"Star", &MainTskCfg::Star},
                                                     {"ItemId", &MainTskCfg::ItemId}};
        return fields;
    }
};

}  // namespace quistel
