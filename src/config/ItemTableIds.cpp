/*
 * Collects the keys of the item table into a set, turning a failed load into an error text instead
 * of an exception. The overload with a folder points the resource loader there for the length of
 * one read and delegates to the other.
 */
#include "config/ItemTableIds.h"

#include <exception>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "engine/ResourceLoader.h"

namespace quistel {

std::optional<std::set<int>> ReadItemTableIds(std::string& error) {
    try {
        std::set<int> ids;
        // A key whose record pointer is empty is left out of the set.
        for (const auto& [id, item] : CsvController::LoadTable<ItemConfig>(LoadingChapterConf::kItemConfig).records)
            if (item) ids.insert(id);
        return ids;
    } catch (const std::exception& e) {
        error = "the game's item table in ";
        error += ResourceLoader::Get().GroupDir(CsvController::kGroup).string();
        error += " cannot be read: ";
        error += e.what();
        return std::nullopt;
    }
}

std::optional<std::set<int>> ReadItemTableIds(const std::filesystem::path& resources, std::string& error) {
    ResourceLoader& loader = ResourceLoader::Get();
    // Must be taken before SetGroupDir replaces it. The read below reports a failed load by its
    // return value, so control comes back here to restore the setting either way.
    const std::optional<std::filesystem::path> previous = loader.GroupOverride(CsvController::kGroup);
    loader.SetGroupDir(CsvController::kGroup, resources / CsvController::kGroup);
    std::optional<std::set<int>> ids = ReadItemTableIds(error);
    if (previous)
        loader.SetGroupDir(CsvController::kGroup, *previous);
    else
        loader.ClearGroupDir(CsvController::kGroup);
    return ids;
}

}  // namespace quistel
