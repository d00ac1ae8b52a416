/*
 * Checks a folder of tables and reports the first class of faults found in it. CheckContent points
 * the table group at the folder, loads the tables and runs the classes in order, from the table
 * format to a walk through the story; the faults of the first class that has some are sorted,
 * freed of duplicates and returned. RequirePassingContent turns such a report into log lines and
 * an exception. Whatever else loads from the group while CheckContent runs would read this folder
 * too.
 */
#include "story/ContentChecker.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "config/CompoundCellRules.h"
#include "config/ContentFaultList.h"
#include "config/ContentTables.h"
#include "config/CsvController.h"
#include "config/GameTableRules.h"
#include "config/StoryTableRules.h"
#include "config/TableError.h"
#include "engine/ResourceLoader.h"
#include "platform/Log.h"
#include "story/StoryWalker.h"

namespace quistel {

namespace {

// Points the table group at another folder for as long as it lives.
class ScopedGroupDir {
public:
    // The old override is saved in the initializer list, before the body replaces it.
    ScopedGroupDir(const std::string& group, const std::filesystem::path& dir)
        : group_(group), previous_(ResourceLoader::Get().GroupOverride(group)) {
        ResourceLoader::Get().SetGroupDir(group_, dir);
    }
    // Runs on an exception too, so a failed load does not leave the group on the checked folder. A
    // group that had no override is cleared again.
    ~ScopedGroupDir() {
        if (previous_)
            ResourceLoader::Get().SetGroupDir(group_, *previous_);
        else
            ResourceLoader::Get().ClearGroupDir(group_);
    }
    // A copy would restore the old folder a second time, at the end of its own life.
    ScopedGroupDir(const ScopedGroupDir&) = delete;
    ScopedGroupDir& operator=(const ScopedGroupDir&) = delete;

private:
    std::string group_;
    std::optional<std::filesystem::path> previous_;
};

// std::tie holds references, so the fault must outlive its key.
auto SortKey(const ContentFault& f) { return std::tie(f.file, f.line, f.column, f.message); }

// In file and line order, each fault once: a table read two ways reports its faults twice.
std::vector<ContentFault> Tidy(std::vector<ContentFault> faults) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ContentFault& a, const ContentFault& b) { return SortKey(a) < SortKey(b); });
    // std::unique drops only neighbours, which is why the sort before it uses the same key.
    faults.erase(std::unique(faults.begin(), faults.end(),
                             [](const ContentFault& a, const ContentFault& b) { return SortKey(a) == SortKey(b); }),
                 faults.end());
    return faults;
}

std::string LevelName(const LevelWalk& walk) {
    return "level " + std::to_string(walk.belong) + "-" + std::to_string(walk.part) + " (GroupConfig Id " +
           std::to_string(walk.groupId) + ")";
}

// Plays every choice of every level with the chat's own stepping rule: each level must be
// winnable, and every line and ending of the story must be met on some way through it.
void CheckStoryWalk(const ContentTables& t, ContentFaultList& faults) {
    const StoryWalkReport report = StoryWalker(t.story.records).WalkAll(t.group.records);
    // Levels and keys are paired by position below, so keys must follow the order in which WalkAll
    // reports the levels; the key is what ties a fault to its table row.
    std::vector<int> keys;
    for (const auto& [key, level] : t.group.records)
        if (level) keys.push_back(key);
    for (std::size_t i = 0; i < report.levels.size() && i < keys.size(); ++i) {
        const LevelWalk& walk = report.levels[i];
        if (!walk.CanPass())
            faults.At(t.group, keys[i], "StoryId",
                      LevelName(walk) + " can never be passed: every way through its chat ends in a fail");
        for (std::int32_t id : walk.unreached)
            faults.At(t.story, id, "Id",
                      "line " + std::to_string(id) + " of " + LevelName(walk) +
                          " is never reached: no choice of any level leads to it");
    }
    for (std::int32_t id : report.linesOfNoLevel)
        faults.At(t.story, id, "Id",
                  "line " + std::to_string(id) +
                      " is never reached: no level leads to it and its number names no level");
}

}  // namespace

ContentReport CheckContent(const std::filesystem::path& tableDir) {
    // Must come before the load, and needs its name: a nameless object would end with this
    // statement and restore the folder at once.
    ScopedGroupDir group(CsvController::kGroup, tableDir);
    ContentReport report;

    auto tableFaults = TableFaults::Collecting();
    const ContentTables tables = ContentTables::Load(tableFaults);
    ContentFaultList format;
    for (const auto& fault : tableFaults.All()) format.Add(fault);

    using Check = std::function<void(ContentFaultList&)>;
    // The order matters: the loop stops at the first class with faults, so a cell reported for its
    // format does not also show up as a broken link or an unreached line.
    const std::pair<const char*, Check> classes[] = {
        {"table format", [&](ContentFaultList& faults) { faults = std::move(format); }},
        {"compound cell", [&](ContentFaultList& faults) { CompoundCellRules::Check(tables, faults); }},
        {"cross-table", [&](ContentFaultList& faults) {
             // Both rule sets add to one list, so their faults are reported together.
             GameTableRules::Check(tables, faults);
             StoryTableRules::Check(tables, faults);
         }},
        {"story walk", [&](ContentFaultList& faults) { CheckStoryWalk(tables, faults); }}};
    for (const auto& [name, check] : classes) {
        ContentFaultList faults;
        check(faults);
        if (faults.Empty()) continue;
        report.faults = Tidy(std::move(faults.Faults()));
        report.failedClass = name;
        break;
    }
    return report;
}

void RequirePassingContent(const std::filesystem::path& tableDir) {
    const ContentReport report = CheckContent(tableDir);
    if (report.Ok()) return;
    for (const auto& fault : report.faults)
        Log::Get().error("表格检查未通过: {}", TableError::Format(fault.file, fault.line, fault.column, fault.message));
    // The log holds the whole list; the exception carries only its first entry, which Tidy's
    // sorting made the earliest by file and line.
    const ContentFault& first = report.faults.front();
    throw TableError(first.file, first.line, first.column, first.message);
}

}  // namespace quistel
