/*
 * Builds the set of payable items from the ids read out of an item table, passing on the reader's
 * error text and giving nothing when the read fails.
 */
#include "server/RewardItems.h"

#include "config/ItemTableIds.h"

namespace quistel {

std::optional<RewardItems> RewardItems::FromTables(std::string& error) {
    auto ids = ReadItemTableIds(error);
    if (!ids) return std::nullopt;
    return RewardItems(std::move(*ids));
}

std::optional<RewardItems> RewardItems::FromResources(const std::filesystem::path& resources,
                                                      std::string& error) {
    auto ids = ReadItemTableIds(resources, error);
    if (!ids) return std::nullopt;
    return RewardItems(std::move(*ids));
}

}  // namespace quistel
