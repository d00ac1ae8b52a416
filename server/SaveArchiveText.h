#pragma once

#include <string_view>

namespace quistel {

// The archive text the game uploads: a JSON object whose "GameData" is the raw text of its
// save file. The server keeps only archives the game can load again, since whatever it
// keeps comes back to the player at the next login.
namespace SaveArchiveText {

// Whether text is such an archive around a valid save. Why not is left unsaid: the
// reader's reasons quote the text, and the archive is the player's.
bool IsLoadable(std::string_view text);

}  // namespace SaveArchiveText

}  // namespace quistel
