#include "server/SaveArchiveText.h"

#include <string>

#include "save/SaveDocument.h"

namespace quistel::SaveArchiveText {

bool IsLoadable(std::string_view text) {
    std::string reason;
    // The wrapper goes through the save reader too, for its bounds on size and nesting and
    // its refusal of a key given twice (a second "GameData" could be read in place of the
    // first); the game's wrapper holds no key of the save for it to check.
    const auto archive = SaveDocument::Parse(text, reason);
    if (!archive) return false;
    const auto data = archive->find("GameData");
    return data != archive->end() && data->is_string() &&
           SaveDocument::Parse(data->get_ref<const std::string&>(), reason).has_value();
}

}  // namespace quistel::SaveArchiveText
