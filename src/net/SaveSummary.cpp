/*
 * Condenses a save's JSON into the few figures a player is shown. Level, gold and time are read
 * straight from top-level keys, while the chapter count compares the save's passed parts with the
 * story tables. Those tables and the global constants must therefore be available when a summary
 * is made.
 */
#include "net/SaveSummary.h"

#include <memory>
#include <string>
#include <vector>

#include "config/GroupConfig.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "save/SaveVersion.h"

namespace quistel {

namespace {

using Json = nlohmann::ordered_json;

// The global constant a new player's gold comes from.
constexpr int kStartingGoldRow = 9;

int IntAt(const Json& save, const char* key, int fallback) {
    auto it = save.find(key);
    // A value of another type counts as missing: "12" as text or 12.0 gives the fallback.
    if (it == save.end() || !it->is_number_integer()) return fallback;
    return it->get<int>();
}

int StartingGold() {
    const auto* record = LoadingGameConf::Instance().GetGlobalConstDict().find(kStartingGoldRow);
    // Both the lookup result and the entry it points to may be null; either way the gold is 0.
    return record != nullptr && *record ? (*record)->Value : 0;
}

bool Passed(const Json& chapters, int chapter, const std::vector<std::shared_ptr<GroupConfig>>& levels) {
    // Without this check a chapter with no levels would run through the loop below untested and
    // count as passed.
    if (levels.empty() || !chapters.is_object()) return false;
    auto record = chapters.find(std::to_string(chapter));
    if (record == chapters.end() || !record->is_object()) return false;
    auto passed = record->find("PassPart");
    if (passed == record->end() || !passed->is_object()) return false;
    // Parts are keyed by their number as text, so Part 3 looks for "3". Only the key's presence
    // matters, not its value.
    for (const auto& level : levels)
        if (!level || !passed->contains(std::to_string(level->Part))) return false;
    return true;
}

}  // namespace

SaveSummary SaveSummary::Of(const Json& save) {
    SaveSummary summary;
    summary.level = IntAt(save, "Level", summary.level);
    summary.money = IntAt(save, "Money", StartingGold());
    summary.lastPlayed = SaveVersion::Of(save);
    if (auto chapters = save.find("Chapter"); chapters != save.end())
        for (const auto& [chapter, levels] : LoadingChapterConf::Instance().GroupConfigDictById)
            if (Passed(*chapters, chapter, levels)) ++summary.chaptersPassed;
    return summary;
}

}  // namespace quistel
