/*
 * Parses an archive's save and picks three whole numbers from it; a key that is absent or holds
 * something else, such as 12.5 or a quoted number, leaves its field empty.
 */
#include "server/ArchiveSummary.h"

#include "server/SaveArchiveText.h"

namespace quistel {

ArchiveSummary ArchiveSummary::Of(std::string_view archiveText) {
    ArchiveSummary summary;
    const auto save = SaveArchiveText::SaveOf(archiveText);
    if (!save) return summary;
    const auto number = [&](const char* key) -> std::optional<long long> {
        const auto found = save->find(key);
        if (found == save->end() || !found->is_number_integer()) return std::nullopt;
        return found->get<long long>();
    };
    summary.level = number("Level");
    summary.gold = number("Money");
    summary.chapter = number("ChapterIndex");
    return summary;
}

}  // namespace quistel
