/*
 * Holds one event's cells as plain members and pairs each with its column name, so generic code
 * can reach them without knowing the type.
 */
#pragma once

#include <cstdint>
#include <string>

#include "config/RecordField.h"

namespace quistel {

// One random job event with its reward.
struct EventCfg {
    std::int32_t Event_ID = 0;
    std::string Event_Name;
    std::string Event_Desc;
    std::string Event_Reward;
    std::int32_t Is_Unique = 0;
    // GameTableRules accepts 0 to 2 here.
    std::int32_t AD_Support = 0;
    std::string Event_Icon;
    std::string Bg_Icon;

    // Built on the first call and shared by later ones; a new member needs its pair here.
    static const RecordFields<EventCfg>& Fields() {
        static const RecordFields<EventCfg> fields{
            {"Event_ID", &EventCfg::Event_ID},     {"Event_Name", &EventCfg::Event_Name},
            {"Event_Desc", &EventCfg::Event_Desc}, {"Event_Reward", &EventCfg::Event_Reward},
            {"Is_Unique", &EventCfg::Is_Unique},   {"AD_Support", &EventCfg::AD_Support},
            {"Event_Icon", &EventCfg::Event_Icon}, {"Bg_Icon", &EventCfg::Bg_Icon}};
        return fields;
    }
};

}  // namespace quistel
