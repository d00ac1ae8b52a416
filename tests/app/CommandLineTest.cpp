/*
 * Starts the real game program as a child process with various command lines and judges it by exit
 * code, printed text and the files left in its data folder. Most tests go through RunGame, which
 * starts a GameProcess and waits for it in one step; the test of two games on one folder keeps its
 * GameProcess, so that others can start while the first still runs. Starts refused for a bad
 * option, an unusable data folder or faulty resources are expected to end with code 2 and to name
 * the culprit. Data folders are temporary, so no run meets a save it was not meant to find.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ProgramRun;

// Built by appending: GCC 12 takes "'" + text + "'" for an overlapping copy (-Wrestrict).
std::string Quoted(const fs::path& path) {
    // The quotes keep a path with spaces together as one argument. The path itself must hold no
    // single quote, since nothing here escapes one.
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// The game program started in the background with the given arguments; Finish waits for it.
class GameProcess : public test::StartedProgram {
  public:
    // The prefix is joined straight to the program's path, so a prefix that isn't empty must end
    // with its own space.
    explicit GameProcess(const std::string& args, const std::string& prefix = "")
        : StartedProgram(prefix + test::GameProgram() + " " + args) {}
};

// Runs the game program with the given arguments, stdout and stderr together.
RunResult RunGame(const std::string& args, const std::string& prefix = "") {
    return GameProcess(args, prefix).Finish();
}

// A file that can't be opened gives an empty string, so a search in it fails the test's
// expectation instead of throwing.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program as a player without the rights of the test's own user: root may write
// into any folder, so a test running as root starts the game as "nobody" instead.
std::string AsPlainPlayer() {
    // Clearing the groups matters too: without it the started game would keep root's supplementary
    // groups and the access they give. For any other user the prefix is empty and the game runs as
    // that user.
    return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// A copy of the shipped resources with one table line replaced.
fs::path ResourcesWithBrokenLine(const std::string& table, int lineIndex, const std::string& line) {
    // The index counts from zero, while the program counts lines from one: index 2 is the line it
    // reports as 3.
    auto root = test::MakeTempDir("quistel-res");
    fs::copy(QUISTEL_SOURCE_RESOURCES, root, fs::copy_options::recursive);
    const auto file = root / "textasset" / (table + ".csv");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // A table shorter than expected makes at() throw, which fails the test before the file is
    // touched.
    lines.at(static_cast<std::size_t>(lineIndex)) = line;
    // Opening with trunc empties the file at once, so all lines must have been read by now.
    std::ofstream out(file, std::ios::trunc);
    for (auto& l : lines) out << l << "\n";
    return root;
}

TEST(CommandLine, HelpAndVersionAnswer) {
    auto help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
    EXPECT_NE(help.output.find("--check-content"), std::string::npos);
    auto version = RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("quistel "), std::string::npos);
}

TEST(CommandLine, HelpNamesEveryValueAndMarksOptionalOnesAsOptional) {
    auto help = RunGame("--help");
    ASSERT_EQ(help.exitCode, 0);
    for (const char* shown :
         {"--data-dir DIR", "--resources DIR", "--script FILE", "--screenshots DIR",
          "--open WINDOW", "--check-content [DIR]", "--walk-story [DIR]", "--verbose"})
        EXPECT_NE(help.output.find(shown), std::string::npos) << shown << " in\n" << help.output;
    // The search is for substrings, so these words may not appear even as part of a longer
    // upper-case word.
    for (const char* hidden : {"TEXT", "REQUIRED"})
        EXPECT_EQ(help.output.find(hidden), std::string::npos) << hidden << " in\n" << help.output;
}

TEST(CommandLine, AUsageFaultEndsWithCodeTwoAndSaysWhatIsWrong) {
    struct Case {
        const char* args;
        // Each of these texts must occur in the output; their order there does not matter.
        std::vector<std::string> said;
    };
    // The third case is about the missing --headless, so the message must name both options. The
    // last one expects a wrong window name to be answered with names that would work.
    const Case cases[] = {
        {"--no-such-option", {"--no-such-option"}},
        {"--data-dir", {"--data-dir"}},
        {"--script /tmp/never.script", {"--script", "--headless"}},
        {"--headless --open NoSuchWindow",
         {"NoSuchWindow", "LobbyWindow", "ChapterWindow", "RealNameWin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto run = RunGame(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        for (const auto& text : c.said)
            EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
    }
}

TEST(CommandLine, BootPrintsTheStatusAndWritesTheSaveIntoTheDataFolder) {
    auto dir = test::MakeTempDir("quistel-cli");
    auto run = RunGame("--data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("金币: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("体力: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find((dir / "SaveData.json").string()), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "SaveData.json"));
    fs::remove_all(dir);
}

TEST(CommandLine, TheTerminalShowsOnlyWarningsAndTheLogFileKeepsEverything) {
    auto dir = test::MakeTempDir("quistel-cli");
    auto quiet = RunGame("--headless --data-dir " + Quoted(dir));
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("[info]"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("[debug]"), std::string::npos) << quiet.output;
    EXPECT_NE(quiet.output.find("金币: "), std::string::npos) << quiet.output;
    // The log must hold the lines that the terminal left out in the same run.
    const auto log = FileText(dir / "quistel.log");
    EXPECT_NE(log.find("本地游戏服务器已启动"), std::string::npos) << log;
    EXPECT_NE(log.find("存档无UID："), std::string::npos) << log;

    // Must come second on the same folder: the first run logged that the save had no UID, and this
    // one has to find the UID that run left behind.
    auto verbose = RunGame("--headless --verbose --data-dir " + Quoted(dir));
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("本地已有游客UID："), std::string::npos) << verbose.output;
    fs::remove_all(dir);
}

// What the start said about a data folder it could not use.
void ExpectRefused(const RunResult& run, const fs::path& folder, const std::string& reason) {
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(folder.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    // Shows that the start ended before the lobby. The folder's path is part of the output, so it
    // must not contain this word either.
    EXPECT_EQ(run.output.find("lobby"), std::string::npos) << run.output;
}

TEST(CommandLine, AFolderThatCannotBeMadeStopsTheStartAtOnce) {
    auto root = test::MakeTempDir("quistel-cli");
    std::ofstream(root / "file") << "not a folder";
    // In the first pair a plain file stands where the parent folder should be, so making the
    // folder fails with the system's own error text. In the second the path itself is that file.
    for (const auto& [folder, reason] : {std::pair{root / "file" / "data", "Not a directory"},
                                         std::pair{root / "file", "not a folder"}}) {
        SCOPED_TRACE(folder.string());
        ExpectRefused(RunGame("--headless --data-dir " + Quoted(folder)), folder, reason);
    }
    fs::remove_all(root);
}

TEST(CommandLine, AFolderThePlayerMayNotWriteStopsTheStartAtOnce) {
    // A trial run: the other user may be unable to reach the binary or setpriv may be missing, and
    // then a refusal further down would prove nothing about the folder.
    if (RunGame("--version", AsPlainPlayer()).exitCode != 0)
        GTEST_SKIP() << "a player without the test's rights cannot run " << QUISTEL_BINARY;
    auto root = test::MakeTempDir("quistel-cli");
    ::chmod(root.c_str(), 0755);
    const auto fresh = root / "fresh";
    fs::create_directory(fresh);
    // A folder played in before keeps its lock file, which still opens after the folder
    // went read-only.
    const auto usedBefore = root / "used-before";
    fs::create_directory(usedBefore);
    std::ofstream(usedBefore / "quistel.lock") << "";
    ::chmod((usedBefore / "quistel.lock").c_str(), 0666);
    for (const auto& folder : {fresh, usedBefore}) {
        SCOPED_TRACE(folder.string());
        ::chmod(folder.c_str(), 0555);
        // Mode 0555 still lets the player list and enter the folder, so what is refused here is
        // writing.
        ExpectRefused(RunGame("--headless --data-dir " + Quoted(folder), AsPlainPlayer()), folder,
                      "Permission denied");
        ::chmod(folder.c_str(), 0755);
    }
    // The loop has given the write right back by now; without it a plain user could not delete the
    // lock file inside the used folder.
    fs::remove_all(root);
}

// The first game reads its script from a named pipe, so it holds its data folder until the
// test writes the script.
TEST(CommandLine, ASecondGameOnTheSameDataFolderIsTurnedAway) {
    auto root = test::MakeTempDir("quistel-cli");
    const auto dir = root / "data";
    const auto script = root / "script";
    ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
    GameProcess first("--headless --script " + Quoted(script) + " --data-dir " + Quoted(dir));

    int writer = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
        // A non-blocking open for writing fails as long as nobody has the pipe open for reading,
        // so success proves that the first game has reached its script. A blocking open would hang
        // for good if that game had died. O_CLOEXEC keeps the writing end out of the games started
        // below.
        writer = ::open(script.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The streamed part is evaluated only when the check fails, so Finish is not called early on
    // the good path.
    ASSERT_GE(writer, 0) << "the first game never opened its script: " << first.Finish().output;

    fs::create_directory_symlink(dir, root / "link");
    // Three spellings of one folder: the plain path, the path with a dot and a symbolic link. The
    // hold must belong to the folder and not to its spelling, while the message repeats the path
    // as typed.
    for (const auto& spelling : {dir, dir / ".", root / "link"}) {
        SCOPED_TRACE(spelling.string());
        auto second = RunGame("--headless --data-dir " + Quoted(spelling));
        EXPECT_EQ(second.exitCode, 2) << second.output;
        EXPECT_NE(second.output.find(spelling.string()), std::string::npos) << second.output;
        EXPECT_NE(second.output.find("in use"), std::string::npos) << second.output;
    }

    // This short script, followed by the end of the pipe when the writer closes, lets the first
    // game finish.
    const std::string lines = "frames 1\n";
    EXPECT_EQ(::write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(writer);
    auto firstRun = first.Finish();
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.output;

    // The hold must end with the first game, so the same folder starts normally again.
    auto afterwards = RunGame("--headless --data-dir " + Quoted(dir));
    EXPECT_EQ(afterwards.exitCode, 0) << afterwards.output;
    fs::remove_all(root);
}

TEST(CommandLine, ABrokenTableStopsTheStartWithItsPlace) {
    // Index 2 is the file's third line and "lots" is its second field, which gives the place 3:2
    // expected below.
    auto resources = ResourcesWithBrokenLine("HouseLv", 2, "2,lots,bg_gdf");
    auto dir = test::MakeTempDir("quistel-cli");
    auto run = RunGame("--resources '" + resources.string() + "' --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("HouseLv.csv:3:2"), std::string::npos) << run.output;
    // The start must stop before it writes a save.
    EXPECT_FALSE(fs::exists(dir / "SaveData.json"));

    // The check takes the folder of the tables itself, whereas --resources takes the folder above
    // it.
    auto check = RunGame("--check-content '" + (resources / "textasset").string() + "'");
    EXPECT_NE(check.exitCode, 0);
    EXPECT_NE(check.output.find("HouseLv.csv:3:2"), std::string::npos) << check.output;
    fs::remove_all(resources);
    fs::remove_all(dir);
}

TEST(CommandLine, ResourcesWithoutTheirSettingsStopTheStartWithCodeTwo) {
    // The resource folder stays empty, so the settings file is the one the message has to name.
    auto resources = test::MakeTempDir("quistel-res");
    auto dir = test::MakeTempDir("quistel-cli");
    auto run =
        RunGame("--headless --resources " + Quoted(resources) + " --data-dir " + Quoted(dir));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find((resources / "config" / "defaults.json").string()), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dir / "SaveData.json"));
    fs::remove_all(resources);
    fs::remove_all(dir);
}

TEST(CommandLine, ShippedContentPassesTheCheck) {
    auto run = RunGame("--check-content");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace quistel
