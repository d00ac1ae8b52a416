/*
 * Explores each level's chat as a graph of lines and reports what a player could reach. WalkStory
 * loads the level and chat-line tables from a folder, WalkAll calls Walk for each level, and Print
 * writes the findings that decide the exit code. Walk collects reachable lines breadth first, then
 * CountPaths goes over those same lines depth first to find loops and count the ways to each
 * ending. Lines left over after all levels are walked are sorted by their number, so that step has
 * to come last.
 */
#include "story/StoryWalker.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "config/TableError.h"
#include "engine/ResourceLoader.h"
#include "story/ChatStep.h"

namespace quistel {

namespace {

// An outcome that is none of the three known ones keeps its raw number in the text, so the report
// shows which value the end line carried.
std::string OutcomeName(std::int32_t outcome) {
    switch (outcome) {
        case ChatStep::kPassEq:
            return "pass EQ";
        case ChatStep::kPassIq:
            return "pass IQ";
        case ChatStep::kFailed:
            return "fail";
        default:
            return fmt::format("stops with no window (To1 {})", outcome);
    }
}

// The lines a step leads to, one entry per option (two options to the same line are two ways).
std::vector<std::int32_t> NextOf(const ChatStep& step) {
    if (step.kind == ChatStep::Kind::Line) return {step.next};
    std::vector<std::int32_t> next;
    if (step.kind == ChatStep::Kind::Choice)
        for (const auto& option : step.options) next.push_back(option.target);
    // End, Stop and Missing steps give an empty list, which makes them leaves in both walks.
    return next;
}

// Compares before adding, because an unsigned sum would wrap to a small number. Path counts grow
// fast: 64 two-way choices in a row that each rejoin make 2^64 paths, one more than the type
// holds, and the result then stays at the maximum.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Joins with commas: 3 and 5 give "3, 5", and an empty list gives an empty text.
std::string Ids(const std::vector<std::int32_t>& ids) {
    std::string text;
    for (std::int32_t id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

// Points the table group at another folder for as long as it lives.
class ScopedTableDir {
  public:
    // The old override is read in the initializer list, before the body replaces it; the other way
    // round the new folder would be saved as the old one.
    explicit ScopedTableDir(const std::filesystem::path& dir)
        : previous_(ResourceLoader::Get().GroupOverride(CsvController::kGroup)) {
        ResourceLoader::Get().SetGroupDir(CsvController::kGroup, dir);
    }
    // A group that had no override is cleared rather than set, so it goes back to having none.
    ~ScopedTableDir() {
        if (previous_)
            ResourceLoader::Get().SetGroupDir(CsvController::kGroup, *previous_);
        else
            ResourceLoader::Get().ClearGroupDir(CsvController::kGroup);
    }
    // A copy would restore the folder a second time, possibly over a later change.
    ScopedTableDir(const ScopedTableDir&) = delete;
    ScopedTableDir& operator=(const ScopedTableDir&) = delete;

  private:
    std::optional<std::filesystem::path> previous_;
};

}  // namespace

bool LevelWalk::CanPass() const {
    return std::any_of(endings.begin(), endings.end(),
                       [](const Ending& e) { return ChatStep::IsPass(e.outcome); });
}

bool LevelWalk::CanFail() const {
    return std::any_of(endings.begin(), endings.end(),
                       [](const Ending& e) { return ChatStep::IsFail(e.outcome); });
}

// With no endings the all_of test is true, so CanPass is what rejects a level that ends nowhere.
// Loops and a missing fail ending do not count against a level. WalkAll fills unreached after Walk
// returns, so the answer can still change from true to false until WalkAll is done.
bool LevelWalk::Sound() const {
    const bool endingsOpenAWindow = std::all_of(
        endings.begin(), endings.end(),
        [](const Ending& e) { return ChatStep::IsPass(e.outcome) || ChatStep::IsFail(e.outcome); });
    return missing.empty() && stops.empty() && unreached.empty() && endingsOpenAWindow && CanPass();
}

bool StoryWalkReport::Ok() const {
    return linesOfNoLevel.empty() &&
           std::all_of(levels.begin(), levels.end(), [](const LevelWalk& w) { return w.Sound(); });
}

void StoryWalkReport::Print(std::ostream& out) const {
    int faulty = 0;
    for (const auto& walk : levels) {
        out << fmt::format("{}-{} {} (first line {}): {} lines reached", walk.belong, walk.part,
                           walk.title, walk.storyId, walk.reached.size());
        // The total is printed only for a chat without loops, since CountPaths leaves each ending
        // at 0 otherwise.
        std::uint64_t paths = 0;
        for (const auto& ending : walk.endings) paths = SaturatingAdd(paths, ending.paths);
        if (walk.loops)
            out << ", the chat can loop back";
        else
            out << ", " << paths << (paths == 1 ? " path" : " paths");
        out << "\n";
        for (const auto& ending : walk.endings) {
            out << fmt::format("  {}: line {}", OutcomeName(ending.outcome), ending.lineId);
            if (!walk.loops)
                out << fmt::format(" ({} {})", ending.paths, ending.paths == 1 ? "path" : "paths");
            out << "\n";
        }
        if (!walk.missing.empty())
            out << "  FAULT: comes to ids that name no line: " << Ids(walk.missing) << "\n";
        if (!walk.stops.empty())
            out << "  FAULT: lines of an unknown kind stop the chat: " << Ids(walk.stops) << "\n";
        for (const auto& ending : walk.endings)
            if (!ChatStep::IsPass(ending.outcome) && !ChatStep::IsFail(ending.outcome))
                out << fmt::format(
                    "  FAULT: end line {} opens neither the pass nor the fail window\n",
                    ending.lineId);
        if (!walk.CanPass()) out << "  FAULT: no ending passes the level\n";
        if (!walk.unreached.empty())
            out << "  FAULT: lines never reached: " << Ids(walk.unreached) << "\n";
        // The FAULT lines above mirror the conditions in Sound. A condition added there needs a
        // line here too, or a level would fail with no reason shown.
        if (!walk.Sound()) ++faulty;
    }
    if (!linesOfNoLevel.empty())
        out << "lines of no level, never reached: " << Ids(linesOfNoLevel) << "\n";
    if (Ok()) {
        out << "story walk passed: " << levels.size() << " levels, every line and ending reached\n";
    } else {
        // The count of levels can be 0 here, when stray lines alone fail the report: "0 levels at
        // fault, 3 lines of no level".
        out << "story walk failed: " << faulty << (faulty == 1 ? " level" : " levels")
            << " at fault";
        if (!linesOfNoLevel.empty())
            out << ", " << linesOfNoLevel.size()
                << (linesOfNoLevel.size() == 1 ? " line" : " lines") << " of no level";
        out << "\n";
    }
}

LevelWalk StoryWalker::Walk(const GroupConfig& level) const {
    LevelWalk walk;
    walk.groupId = level.Id;
    walk.belong = level.Belong;
    walk.part = level.Part;
    walk.title = level.Title;
    walk.storyId = level.StoryId;

    // The first line counts as seen from the start, so an option leading back to it does not queue
    // it again.
    std::unordered_set<std::int32_t> seen{level.StoryId};
    std::vector<std::int32_t> queue{level.StoryId};
    // Goes by index because the body appends to the queue, which can move its storage and would
    // invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const ChatStep step = ChatStep::At(lines_, queue[i]);
        switch (step.kind) {
            case ChatStep::Kind::Missing:
                walk.missing.push_back(step.lineId);
                // Goes straight to the next queued id, so an id without a line stays out of
                // reached and CountPaths skips it.
                continue;
            case ChatStep::Kind::Stop:
                walk.stops.push_back(step.lineId);
                // Leaves only the switch: the line exists, so it still counts as reached even
                // though the chat stops there.
                break;
            case ChatStep::Kind::End:
                walk.endings.push_back(LevelWalk::Ending{step.lineId, step.outcome, 0});
                break;
            case ChatStep::Kind::Line:
            case ChatStep::Kind::Choice:
                break;
        }
        walk.reached.push_back(step.lineId);
        // Ids are marked when queued, not when visited, so two options to one line queue it once
        // and a looping chat still ends the walk.
        for (std::int32_t next : NextOf(step))
            if (seen.insert(next).second) queue.push_back(next);
    }
    // Needs reached and endings complete, as it reads the first and fills in paths on the second.
    CountPaths(walk);
    return walk;
}

void StoryWalker::CountPaths(LevelWalk& walk) const {
    // Depth first from the first line: a line met again while still on the way down is a
    // loop; otherwise the finishing order, reversed, puts every line before those it leads to.
    enum class Mark { New, Open, Done };
    std::unordered_map<std::int32_t, Mark> mark;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> next;
    // The keys double as the set of lines that exist: a child without an entry is a missing id and
    // is passed over below.
    for (std::int32_t id : walk.reached) next[id] = NextOf(ChatStep::At(lines_, id));
    std::vector<std::int32_t> finished;
    struct Frame {
        std::int32_t id;
        std::size_t child;
    };
    // An explicit stack, so a long chat does not deepen the call stack.
    std::vector<Frame> stack;
    // When the first line itself is missing, nothing is pushed and there are no endings to count
    // for.
    if (next.contains(walk.storyId)) {
        stack.push_back({walk.storyId, 0});
        mark[walk.storyId] = Mark::Open;
    }
    while (!stack.empty()) {
        Frame& top = stack.back();
        const auto& children = next[top.id];
        if (top.child == children.size()) {
            mark[top.id] = Mark::Done;
            finished.push_back(top.id);
            stack.pop_back();
            continue;
        }
        // The frame moves on to its next child before any push_back below, which may relocate the
        // frames and leave top dangling.
        const std::int32_t child = children[top.child++];
        if (!next.contains(child)) continue;
        const Mark m = mark.contains(child) ? mark[child] : Mark::New;
        // Open means the child is still on the stack, so it leads to itself. A Done child is only
        // a place where branches rejoin and is not entered again.
        if (m == Mark::Open) {
            walk.loops = true;
        } else if (m == Mark::New) {
            mark[child] = Mark::Open;
            stack.push_back({child, 0});
        }
    }
    // A loop allows any number of different ways, so the counts stay 0.
    if (walk.loops) return;
    std::unordered_map<std::int32_t, std::uint64_t> ways{{walk.storyId, 1}};
    for (auto it = finished.rbegin(); it != finished.rend(); ++it)
        for (std::int32_t child : next[*it])
            if (next.contains(child)) ways[child] = SaturatingAdd(ways[child], ways[*it]);
    for (auto& ending : walk.endings) ending.paths = ways[ending.lineId];
}

StoryWalkReport StoryWalker::WalkAll(const TableDict<GroupConfig>& levels) const {
    StoryWalkReport report;
    std::unordered_set<std::int32_t> reachedByAny;
    std::unordered_map<std::int64_t, std::size_t> levelByBlock;
    for (const auto& [key, level] : levels) {
        if (!level) continue;
        report.levels.push_back(Walk(*level));
        // Valid only until the next push_back into report.levels, so it is not kept past this
        // round; levelByBlock stores an index for the same reason.
        const auto& walk = report.levels.back();
        reachedByAny.insert(walk.reached.begin(), walk.reached.end());
        // If two levels share a block, emplace keeps the first one, which then receives the
        // unreached lines.
        levelByBlock.emplace(FirstLineOf(walk.belong, walk.part), report.levels.size() - 1);
    }
    for (const auto& [id, line] : lines_) {
        if (reachedByAny.contains(id)) continue;
        // Rounds down to a multiple of 100, for negative ids too: 10203 has remainder 3 and gives
        // 10200, while -5 has remainder 95 and gives -100.
        const std::int32_t block = id - ((id % kLinesPerLevel) + kLinesPerLevel) % kLinesPerLevel;
        auto it = levelByBlock.find(block);
        if (it != levelByBlock.end())
            report.levels[it->second].unreached.push_back(id);
        else
            report.linesOfNoLevel.push_back(id);
    }
    return report;
}

int WalkStory(const std::filesystem::path& tableDir, std::ostream& out) {
    // Must stand before the loads, which read from the group's folder; its destructor puts the old
    // setting back on both returns.
    ScopedTableDir group(tableDir);
    auto faults = TableFaults::Collecting();
    const auto levels = CsvController::LoadTable<GroupConfig>(
        LoadingChapterConf::kGroupConfig.name, LoadingChapterConf::kGroupConfig.firstDesc,
        LoadingChapterConf::kGroupConfig.byId, faults);
    const auto lines = CsvController::LoadTable<StoryConfig>(
        LoadingChapterConf::kStoryConfig.name, LoadingChapterConf::kStoryConfig.firstDesc,
        LoadingChapterConf::kStoryConfig.byId, faults);
    // Both tables are loaded before this check, so one run can list the faults of both.
    if (!faults.Empty() || !levels || !lines) {
        for (const auto& fault : faults.All())
            out << TableError::Format(fault.File(), fault.Line(), fault.Column(), fault.Message())
                << "\n";
        out << "story walk failed: the level and chat-line tables do not read cleanly\n";
        return 1;
    }
    // The walker only refers to the records, so lines has to outlive it; the report holds its own
    // copies of ids and titles.
    const StoryWalkReport report = StoryWalker(lines->records).WalkAll(levels->records);
    report.Print(out);
    return report.Ok() ? 0 : 1;
}

}  // namespace quistel
