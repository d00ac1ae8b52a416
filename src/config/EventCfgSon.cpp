/*
 * Copies an event and splits its reward cell into two numbers, or gives the reason it could not.
 */
#include "config/EventCfgSon.h"

#include <string>

#include "config/CompoundCell.h"

namespace quistel {

std::optional<EventCfgSon> EventCfgSon::TryFrom(const EventCfg& config, CompoundCellError* error) {
    EventCfgSon son;
    // Assigns the base part only; the reward fields come from ParsePair.
    static_cast<EventCfg&>(son) = config;
    std::string reason;
    if (CompoundCell::ParsePair(config.Event_Reward, son.RewardId, son.RewardNum, &reason)) return son;
    if (error != nullptr) *error = CompoundCellError{"Event_Reward", reason};
    return std::nullopt;
}

}  // namespace quistel
