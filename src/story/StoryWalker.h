#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "config/GroupConfig.h"
#include "config/StoryConfig.h"
#include "config/TableTypes.h"

namespace quistel {

// Everything one level's chat can do, found by taking every option of every choice with the
// chat's own stepping rule (ChatStep).
struct LevelWalk {
    struct Ending {
        std::int32_t lineId = 0;
        std::int32_t outcome = 0;
        // Different ways (sequences of options) to reach it; 0 when the chat can loop.
        std::uint64_t paths = 0;
    };

    std::int32_t groupId = 0;
    std::int32_t belong = 0;
    std::int32_t part = 0;
    std::string title;
    std::int32_t storyId = 0;
    // Every line the chat can come to, in the order the walk met them.
    std::vector<std::int32_t> reached;
    // The end lines reached, in the order met.
    std::vector<Ending> endings;
    // Ids the chat can come to that name no line, and lines of an unknown kind.
    std::vector<std::int32_t> missing;
    std::vector<std::int32_t> stops;
    // Lines numbered as this level's (chapter * 10000 + level * 100 + n) that no level reaches;
    // filled by StoryWalker::WalkAll.
    std::vector<std::int32_t> unreached;
    // Whether some option leads back to a line already shown.
    bool loops = false;

    bool CanPass() const;
    bool CanFail() const;
    // Sound: every line it comes to exists and has a known kind, a pass can be reached and
    // none of its lines is left unreached.
    bool Sound() const;
};

struct StoryWalkReport {
    std::vector<LevelWalk> levels;
    // Lines that no level reaches and whose number names no level.
    std::vector<std::int32_t> linesOfNoLevel;

    bool Ok() const;
    // Per level its endings and its faults, then a summary line.
    void Print(std::ostream& out) const;
};

class StoryWalker {
  public:
    // The lines of a level are numbered from chapter * 10000 + level * 100.
    static std::int32_t FirstLineOf(std::int32_t belong, std::int32_t part) {
        return belong * 10000 + part * 100;
    }
    static constexpr std::int32_t kLinesPerLevel = 100;

    explicit StoryWalker(const TableDict<StoryConfig>& lines) : lines_(lines) {}

    LevelWalk Walk(const GroupConfig& level) const;
    // Every level in table order, and the lines no level reaches.
    StoryWalkReport WalkAll(const TableDict<GroupConfig>& levels) const;

  private:
    void CountPaths(LevelWalk& walk) const;

    const TableDict<StoryConfig>& lines_;
};

// Reads the story tables of a folder, walks every level and prints the report; returns the
// process exit code (0 when every level is sound).
int WalkStory(const std::filesystem::path& tableDir, std::ostream& out);

}  // namespace quistel
