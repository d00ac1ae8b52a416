/*
 * Checks the tables of a given folder and reports the first class of checks that finds faults.
 * CheckContent points the loader at the folder, loads the tables once, then runs the format, cell
 * and cross-table checks in that order over the same data. The faults of the class that fails are
 * sorted and stripped of duplicates. The folder is switched in the shared ResourceLoader, so other
 * reads of the group during a check are redirected too.
 */
#include "config/ContentChecker.h"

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

namespace quistel {

namespace {

// Points the table group at another folder for as long as it lives.
class ScopedGroupDir {
public:
    // The initializer saves the old override before the body replaces it.
    ScopedGroupDir(const std::string& group, const std::filesystem::path& dir)
        : group_(group), previous_(ResourceLoader::Get().GroupOverride(group)) {
        ResourceLoader::Get().SetGroupDir(group_, dir);
    }
    ~ScopedGroupDir() {
        if (previous_)
            ResourceLoader::Get().SetGroupDir(group_, *previous_);
        else
            ResourceLoader::Get().ClearGroupDir(group_);
    }
    // A copy would put the old folder back a second time, or too early.
    ScopedGroupDir(const ScopedGroupDir&) = delete;
    ScopedGroupDir& operator=(const ScopedGroupDir&) = delete;

private:
    std::string group_;
    std::optional<std::filesystem::path> previous_;
};

// The tuple holds references into `f`, so it is good only while `f` lives.
auto SortKey(const ContentFault& f) { return std::tie(f.file, f.line, f.column, f.message); }

// In file and line order, each fault once: a table read two ways reports its faults twice.
std::vector<ContentFault> Tidy(std::vector<ContentFault> faults) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const ContentFault& a, const ContentFault& b) { return SortKey(a) < SortKey(b); });
    // unique drops only equal neighbours, so it relies on the sort above using the same key.
    faults.erase(std::unique(faults.begin(), faults.end(),
                             [](const ContentFault& a, const ContentFault& b) { return SortKey(a) == SortKey(b); }),
                 faults.end());
    return faults;
}

}  // namespace

void ContentReport::Print(std::ostream& out) const {
    for (const auto& fault : faults)
        out << TableError::Format(fault.file, fault.line, fault.column, fault.message) << "\n";
    if (Ok()) {
        out << "content check passed\n";
    } else {
        out << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the " << failedClass << " checks\n";
    }
}

ContentReport CheckContent(const std::filesystem::path& tableDir) {
    // Has to stand before the load, and undoes itself on return or on an exception.
    ScopedGroupDir group(CsvController::kGroup, tableDir);
    ContentReport report;

    auto tableFaults = TableFaults::Collecting();
    const ContentTables tables = ContentTables::Load(tableFaults);
    ContentFaultList format;
    for (const auto& fault : tableFaults.All()) format.Add(fault);

    using Check = std::function<void(ContentFaultList&)>;
    // The first entry moves `format` out, so the list is good for a single pass.
    const std::pair<const char*, Check> classes[] = {
        {"table format", [&](ContentFaultList& faults) { faults = std::move(format); }},
        {"compound cell", [&](ContentFaultList& faults) { CompoundCellRules::Check(tables, faults); }},
        {"cross-table", [&](ContentFaultList& faults) {
             GameTableRules::Check(tables, faults);
             StoryTableRules::Check(tables, faults);
         }}};
    for (const auto& [name, check] : classes) {
        ContentFaultList faults;
        check(faults);
        // The first class with faults ends the run, so a cell that could not be loaded does not
        // raise follow-on faults: with five format faults and three cell faults, only the five are
        // reported.
        if (faults.Empty()) continue;
        report.faults = Tidy(std::move(faults.Faults()));
        report.failedClass = name;
        break;
    }
    return report;
}

}  // namespace quistel
