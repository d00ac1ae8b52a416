#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace quistel {

// The items a redeem code may pay: gold and the rows of the game's item table. The game pays
// nothing for any other item, so a code that names one would be redeemed for nothing.
class RewardItems {
  public:
    static constexpr int kGold = 10000;

    explicit RewardItems(std::set<int> itemIds) : itemIds_(std::move(itemIds)) {}

    // The item table of the game's resources folder; nothing, with the reason in error, when
    // it cannot be read.
    static std::optional<RewardItems> FromResources(const std::filesystem::path& resources,
                                                    std::string& error);
    // The item table where the resource loader finds the game's tables (the running game's
    // own).
    static std::optional<RewardItems> FromTables(std::string& error);

    bool Has(int itemId) const { return itemId == kGold || itemIds_.contains(itemId); }

  private:
    std::set<int> itemIds_;
};

}  // namespace quistel
