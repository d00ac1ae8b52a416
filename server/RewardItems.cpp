#include "server/RewardItems.h"

#include <exception>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "engine/ResourceLoader.h"

namespace quistel {

namespace {

std::set<int> IdsOf(const TableDict<ItemConfig>& items) {
    std::set<int> ids;
    for (const auto& [id, item] : items)
        if (item) ids.insert(id);
    return ids;
}

}  // namespace

std::optional<RewardItems> RewardItems::FromTables(std::string& error) {
    try {
        return RewardItems(
            IdsOf(CsvController::LoadTable<ItemConfig>(LoadingChapterConf::kItemConfig).records));
    } catch (const std::exception& e) {
        error = "the game's item table in " +
                ResourceLoader::Get().GroupDir(CsvController::kGroup).string() +
                " cannot be read: " + e.what();
        return std::nullopt;
    }
}

std::optional<RewardItems> RewardItems::FromResources(const std::filesystem::path& resources,
                                                      std::string& error) {
    ResourceLoader& loader = ResourceLoader::Get();
    const std::optional<std::filesystem::path> previous =
        loader.GroupOverride(CsvController::kGroup);
    loader.SetGroupDir(CsvController::kGroup, resources / CsvController::kGroup);
    std::optional<RewardItems> items = FromTables(error);
    if (previous)
        loader.SetGroupDir(CsvController::kGroup, *previous);
    else
        loader.ClearGroupDir(CsvController::kGroup);
    return items;
}

}  // namespace quistel
