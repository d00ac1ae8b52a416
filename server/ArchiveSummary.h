#pragma once

#include <optional>
#include <string_view>

namespace quistel {

// What support staff see of an archive without opening it: the player's level ("Level"),
// gold ("Money") and chapter ("ChapterIndex") in the save it holds. A value the save does
// not have (or an archive that is no save) is left out.
struct ArchiveSummary {
    std::optional<long long> level;
    std::optional<long long> gold;
    std::optional<long long> chapter;

    static ArchiveSummary Of(std::string_view archiveText);
};

}  // namespace quistel
