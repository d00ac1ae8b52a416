/*
 * Turns a raw task record into one with parsed rewards, or into nothing when the reward cell
 * cannot be read.
 */
#include "config/NormalTskCfgSon.h"

#include <string>

#include "config/CompoundCell.h"

namespace quistel {

std::optional<NormalTskCfgSon> NormalTskCfgSon::TryFrom(const NormalTskCfg& config, CompoundCellError* error) {
    NormalTskCfgSon son;
    // Copies the table fields through the base part, leaving Rewards to the parser.
    static_cast<NormalTskCfg&>(son) = config;
    std::string reason;
    if (CompoundCell::ParseRewards(config.ItemId, son.Rewards, &reason)) return son;
    if (error != nullptr) *error = CompoundCellError{"ItemId", reason};
    return std::nullopt;
}

}  // namespace quistel
