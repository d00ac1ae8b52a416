#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace quistel {

// The ids of the game's item table where the resource loader finds the game's tables (the
// running game's own); nothing, with the reason in `error`, when the table cannot be read.
std::optional<std::set<int>> ReadItemTableIds(std::string& error);

// The same from the tables of the resources folder `resources`; the loader's own setting for
// the tables is left as it was.
std::optional<std::set<int>> ReadItemTableIds(const std::filesystem::path& resources, std::string& error);

}  // namespace quistel
