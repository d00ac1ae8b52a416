/*
 * Describes one task row and the columns that fill it. The record holds the cells as read;
 * NormalTskCfgSon extends it with the rewards parsed out of one of them.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One task of the normal task chain.
struct NormalTskCfg {
    std::int32_t Id = 0;
    std::int32_t NextId = 0;
    std::string Desc;
    std::int32_t TaskType = 0;
    std::int32_t ConditionId = 0;
    std::int32_t ConditionNum = 0;
    // May hold several rewards in one cell, so it stays text until NormalTskCfgSon::TryFrom parses
    // it into item ids and counts.
    std::string ItemId;
    std::int32_t GoldFactor = 0;

    static const RecordFields<NormalTskCfg>& Fields() {
        // A new member needs an entry here as well, or the reader has no column to fill it from.
        static const RecordFields<NormalTskCfg> fields{{"Id", &NormalTskCfg::Id},
                                                       {"NextId", &NormalTskCfg::NextId},
                                                       {"Desc", &NormalTskCfg::Desc},
                                                       {"TaskType", &NormalTskCfg::TaskType},
                                                       {"ConditionId", &NormalTskCfg::ConditionId},
                                                       {"ConditionNum", &NormalTskCfg::ConditionNum},
                                                       {"ItemId", &NormalTskCfg::ItemId},
                                                       {"GoldFactor", &NormalTskCfg::GoldFactor}};
        return fields;
    }
};

}  // namespace quistel
