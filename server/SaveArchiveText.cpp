#include "server/SaveArchiveText.h"

#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"

namespace quistel::SaveArchiveText {

bool IsLoadable(std::string_view text) {
    return SaveOf(text).has_value();
}

std::optional<nlohmann::ordered_json> SaveOf(std::string_view text) {
    std::string reason;
    // The wrapper goes through the save reader too, for its bounds on size and nesting and
    // its refusal of a key given twice (a second "GameData" could be read in place of the
    // first); the game's wrapper holds no key of the save for it to check.
    // The save inside may take the save's whole size, and written as a text it can take up
    // to twice that: each quote, backslash and line break of it gains a backslash.
    SaveDocument::Limits wrapper;
    wrapper.maxBytes = 2 * SaveDocument::Limits{}.maxBytes + 64;
    const auto archive = SaveDocument::Parse(text, reason, wrapper);
    if (!archive) return std::nullopt;
    const auto data = archive->find("GameData");
    if (data == archive->end() || !data->is_string()) return std::nullopt;
    return SaveDocument::Parse(data->get_ref<const std::string&>(), reason);
}

std::string Of(const nlohmann::ordered_json& save) {
    nlohmann::ordered_json archive = nlohmann::ordered_json::object();
    archive["GameData"] = KeyValueFile::Dump(save);
    return archive.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace quistel::SaveArchiveText
