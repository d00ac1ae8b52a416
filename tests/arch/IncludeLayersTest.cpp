// Includes point down the layers only: a folder of src/ (or the server) includes only the
// folders its row of the table names, and the server reaches no engine header, not even
// through the headers of others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quistel {
namespace {

namespace fs = std::filesystem;

using Folders = std::set<std::string>;

// What each folder may include besides itself, from the bottom up: base types; the container,
// the platform services and the engine; the tables, the game's own types and the save; the
// subsystems, which may use each other; the boot that wires them; the server; the program.
const std::map<std::string, Folders>& LayerTable() {
    static const std::map<std::string, Folders> table = [] {
        const Folders lowest = {"base"};
        const Folders engineTier = {"base", "arch", "platform", "engine"};
        Folders gameTypes = engineTier;
        gameTypes.insert({"config", "core", "save"});
        Folders subsystems = gameTypes;
        subsystems.insert({"ui", "story", "house", "work", "progress", "net", "ads"});
        Folders boot = subsystems;
        boot.insert("boot");
        Folders app = boot;
        app.insert({"server", "engine/sdl", "app"});

        std::map<std::string, Folders> rows;
        rows["base"] = {};
        rows["arch"] = lowest;
        rows["platform"] = lowest;
        rows["engine"] = {"base", "platform"};
        rows["engine/sdl"] = {"base", "platform", "engine"};
        rows["config"] = engineTier;
        rows["core"] = {"base", "arch", "platform", "engine", "config"};
        rows["save"] = {"base", "arch", "platform", "engine", "config", "core"};
        for (const char* subsystem : {"ui", "story", "house", "work", "progress", "net", "ads"})
            rows[subsystem] = subsystems;
        rows["boot"] = boot;
        rows["server"] = {"base", "arch", "platform", "config", "core", "save", "net"};
        rows["app"] = app;
        return rows;
    }();
    return table;
}

// The layer folder of a path under src/ ("core/Foo.h", "engine/sdl/Bar.h") or of the server;
// empty for a path of neither ("BuildInfo.h", a generated file).
std::string FolderOf(const std::string& path) {
    const auto slash = path.find('/');
    if (slash == std::string::npos) return {};
    const std::string first = path.substr(0, slash);
    if (first == "engine" && path.compare(slash + 1, 4, "sdl/") == 0) return "engine/sdl";
    return first;
}

struct Include {
    std::string target;  // as written: "core/Foo.h"
    int line = 0;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(file);
    std::vector<Include> found;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, quoted)) found.push_back({m[1].str(), line});
    }
    return found;
}

// A source file by its name as includes write it: "core/Foo.h" for src/core/Foo.h and
// "server/Bar.h" for server/Bar.h.
struct SourceFile {
    std::string name;
    fs::path path;
};

std::vector<SourceFile> SourceFiles(const fs::path& root) {
    std::vector<SourceFile> files;
    for (const auto& [dir, prefix] : {std::pair{root / "src", std::string()}, std::pair{root / "server", std::string("server/")}}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            files.push_back({prefix + fs::relative(entry.path(), dir).generic_string(), entry.path()});
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

std::string Place(const SourceFile& file, int line) {
    std::string place = file.name.rfind("server/", 0) == 0 ? file.name : "src/" + file.name;
    place += ":";
    place += std::to_string(line);
    return place;
}

struct LayerReport {
    std::vector<std::string> faults;
    Folders foldersSeen;
};

// Every include of `root`'s src/ and server/ that points up the table, and every path from a
// server file to an engine header; each fault names the file and line.
LayerReport CheckLayers(const fs::path& root) {
    const auto& table = LayerTable();
    LayerReport report;
    const auto files = SourceFiles(root);
    std::map<std::string, const SourceFile*> byName;
    for (const auto& file : files) byName[file.name] = &file;

    for (const auto& file : files) {
        const std::string folder = FolderOf(file.name);
        report.foldersSeen.insert(folder);
        const auto row = table.find(folder);
        if (row == table.end()) {
            report.faults.push_back(Place(file, 1) + ": the folder " + folder +
                                    " has no row in the layer table; give it its place first");
            continue;
        }
        for (const auto& include : IncludesOf(file.path)) {
            const std::string target = FolderOf(include.target);
            if (target.empty() || target == folder || table.count(target) == 0) continue;
            if (row->second.count(target) != 0) continue;
            std::string fault = Place(file, include.line) + ": " + folder + " includes ";
            fault += include.target;
            fault += ", but " + target + " is not below " + folder;
            report.faults.push_back(fault);
        }
    }

    // The server's own files and everything they include, in turn, stay clear of the engine.
    struct Reached {
        std::string by;  // the file whose include reached it; empty for a server file
        int line = 0;
    };
    std::map<std::string, Reached> reached;
    std::vector<std::string> pending;
    for (const auto& file : files)
        if (FolderOf(file.name) == "server") {
            reached[file.name] = {};
            pending.push_back(file.name);
        }
    while (!pending.empty()) {
        const SourceFile& file = *byName.at(pending.back());
        pending.pop_back();
        for (const auto& include : IncludesOf(file.path)) {
            if (byName.count(include.target) == 0 || reached.count(include.target) != 0) continue;
            reached[include.target] = {file.name, include.line};
            const std::string target = FolderOf(include.target);
            if (target != "engine" && target != "engine/sdl") {
                pending.push_back(include.target);
                continue;
            }
            std::string chain = include.target;
            for (const Reached* at = &reached[include.target]; !at->by.empty(); at = &reached[at->by])
                chain = Place(*byName.at(at->by), at->line) + " -> " + chain;
            report.faults.push_back(chain + ": the server reaches the engine");
        }
    }
    std::sort(report.faults.begin(), report.faults.end());
    return report;
}

std::string Listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& fault : faults) text += fault + "\n";
    return text;
}

fs::path SourceRoot() { return fs::path(QUISTEL_SOURCE_RESOURCES).parent_path(); }

TEST(IncludeLayersTest, EveryIncludeOfTheGameAndTheServerPointsDownTheLayers) {
    const LayerReport report = CheckLayers(SourceRoot());
    // A walk that found nothing would pass by looking nowhere.
    for (const auto& [folder, below] : LayerTable())
        EXPECT_EQ(report.foldersSeen.count(folder), 1u) << "no file of " << folder << " was read";
    EXPECT_TRUE(report.faults.empty()) << Listed(report.faults);
}

// A small tree of its own, so the check is seen to catch what it is for.
class IncludeLayersFixtureTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("quistel-layers-" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    fs::path root_;
};

TEST_F(IncludeLayersFixtureTest, AnUpwardIncludeIsNamedWithItsFileAndLine) {
    Write("src/core/Player.h", "#pragma once\n\n#include \"base/Clock.h\"\n  #include \"story/Chat.h\"\n");
    Write("src/story/Chat.h", "#pragma once\n#include \"core/Player.h\"\n#include \"house/Flat.h\"\n");
    Write("src/house/Flat.h", "#pragma once\n#include \"story/Chat.h\"\n// #include \"boot/Boot.h\" is not an include\n");
    Write("src/engine/Node.h", "#include \"core/Player.h\"\n#include \"platform/Log.h\"\n");
    Write("src/platform/Log.h", "#include \"engine/Node.h\"\n");
    Write("src/base/Clock.h", "#include <ctime>\n");
    Write("src/gadgets/Thing.h", "#include \"core/Player.h\"\n");

    const LayerReport report = CheckLayers(root_);
    EXPECT_EQ(report.faults, (std::vector<std::string>{
                                 "src/core/Player.h:4: core includes story/Chat.h, but story is not below core",
                                 "src/engine/Node.h:1: engine includes core/Player.h, but core is not below engine",
                                 "src/gadgets/Thing.h:1: the folder gadgets has no row in the layer table; give it "
                                 "its place first",
                                 "src/platform/Log.h:1: platform includes engine/Node.h, but engine is not below platform",
                             }))
        << Listed(report.faults);
}

TEST_F(IncludeLayersFixtureTest, TheServerReachingTheEngineThroughAnotherHeaderIsNamedWithThePath) {
    Write("server/GameServer.h", "#pragma once\n#include \"net/Message.h\"\n#include \"base/Clock.h\"\n");
    Write("src/net/Message.h", "#pragma once\n\n#include \"net/Wire.h\"\n");
    Write("src/net/Wire.h", "#pragma once\n#include \"engine/Clock.h\"\n");
    Write("src/engine/Clock.h", "#pragma once\n");
    Write("src/base/Clock.h", "#pragma once\n");

    const LayerReport report = CheckLayers(root_);
    EXPECT_EQ(report.faults,
              (std::vector<std::string>{"server/GameServer.h:2 -> src/net/Message.h:3 -> src/net/Wire.h:2 -> "
                                        "engine/Clock.h: the server reaches the engine"}))
        << Listed(report.faults);
}

}  // namespace
}  // namespace quistel
