/*
 * Copies a task record and parses its ItemId cell into Rewards; when parsing fails the copy is
 * dropped and the error names the ItemId column.
 */
#include "config/MainTskCfgSon.h"

#include <string>

#include "config/CompoundCell.h"

namespace quistel {

std::optional<MainTskCfgSon> MainTskCfgSon::TryFrom(const MainTskCfg& config, CompoundCellError* error) {
    MainTskCfgSon son;
    static_cast<MainTskCfg&>(son) = config;
    std::string reason;
    if (CompoundCell::ParseRewards(config.ItemId, son.Rewards, &reason)) return son;
    if (error != nullptr) *error = CompoundCellError{"ItemId", reason};
    return std::nullopt;
}

}  // namespace quistel
