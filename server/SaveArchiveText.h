#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// The archive text the game uploads: a JSON object whose "GameData" is the raw text of its
// save file. The server keeps only archives the game can load again, since whatever it
// keeps comes back to the player at the next login.
namespace SaveArchiveText {

// Whether text is such an archive around a valid save. Why not is left unsaid: the
// reader's reasons quote the text, and the archive is the player's.
bool IsLoadable(std::string_view text);

// The save inside such an archive; nothing when text is not one.
std::optional<nlohmann::ordered_json> SaveOf(std::string_view text);

// The archive of a save, written as the game writes its own.
std::string Of(const nlohmann::ordered_json& save);

}  // namespace SaveArchiveText

}  // namespace quistel
