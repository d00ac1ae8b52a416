/*
 * Boots the real program on data folders whose save is damaged, out of range or too large to write
 * again, then looks at the exit code, the status line, the log and the files left behind.
 * FolderWithSave prepares a folder, StartGame runs the program on it to its end, and the small
 * readers pick out what the run left. A test's folders lie under the fixture's root_, which is
 * removed even when an ASSERT ends the test early.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

using Run = test::ProgramRun;

// Boots the real program headless on `dataDir` to the lobby and back out, the way a player's
// start and quit would go, or plays `script` there when one is given.
Run StartGame(const fs::path& dataDir, const std::string& prefix = "", const fs::path& script = {}) {
    // A prefix such as "prlimit --fsize=65536 " needs its closing space, as it is joined straight
    // to the program's path.
    std::string command = prefix + test::GameProgram() + " --headless --data-dir '" + dataDir.string() + "'";
    if (!script.empty()) command += " --script '" + script.string() + "'";
    return test::RunCommand(command);
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    // Searching backwards from position 0 can match only at the start of the name. The order of
    // the files found is unspecified.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// The gold the status line shows after a start.
std::string ShownGold(const std::string& output) {
    // Gives an empty string when no gold is shown, so a caller comparing two starts must first
    // rule that out, or two missing values would count as equal.
    std::smatch match;
    return std::regex_search(output, match, std::regex("金币: (\\S+)")) ? match[1].str() : "";
}

class SaveFileStartTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = test::MakeTempDir("quistel-save-start"); }
    void TearDown() override { fs::remove_all(root_); }

    // A data folder holding `save` as its save file.
    fs::path FolderWithSave(const std::string& name, const std::string& save) {
        auto dir = root_ / name;
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the save is complete on
        // disk before a game starts.
        std::ofstream(dir / "SaveData.json", std::ios::binary) << save;
        return dir;
    }

    fs::path root_;
};

TEST_F(SaveFileStartTest, ASaveNestedTooDeepIsKeptAsideAndTheGameStarts) {
    // The brackets balance, so the text is well-formed JSON and its depth is the sole trouble.
    const std::string deep = "{\"Money\": 77, \"x\": " + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    const auto dir = FolderWithSave("deep", deep);

    // The second start must find a usable save; if it met the deep one again, a second file would
    // be put aside and the count below would be 2.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        auto run = StartGame(dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("金币: "), std::string::npos) << run.output;
    }
    auto aside = FilesStartingWith(dir, "SaveData.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(FileText(aside[0]), deep);
    EXPECT_NE(FileText(dir / "quistel.log").find("嵌套超过"), std::string::npos);
}

TEST_F(SaveFileStartTest, GoldNoIntHoldsStartsAsTheStartingGold) {
    // Taking the amount from a fresh folder keeps this test valid when the starting gold changes.
    const auto fresh = StartGame(root_ / "fresh");
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    const std::string startingGold = ShownGold(fresh.output);
    ASSERT_FALSE(startingGold.empty()) << fresh.output;

    // The first two lie far outside any int. The third is 2 to the power of 32, which would turn
    // into 0 if it were simply cut to 32 bits.
    for (const char* gold : {"1e300", "-1e300", "4294967296"}) {
        SCOPED_TRACE(gold);
        const auto dir = FolderWithSave(std::string("gold") + gold,
                                        std::string("{\"Version\": 100, \"Money\": ") + gold + "}");
        auto run = StartGame(dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ShownGold(run.output), startingGold) << run.output;
        // One bad number must not cost the player the whole file, so nothing is put aside.
        EXPECT_TRUE(FilesStartingWith(dir, "SaveData.json.broken-").empty());
        EXPECT_NE(FileText(dir / "quistel.log").find("存档中\"Money\"的数字"), std::string::npos);
    }
}

TEST_F(SaveFileStartTest, AFileSizeLimitFailsTheSaveButNeverEndsTheGame) {
    // Larger than the limit, while the log and the local server's store stay below it.
    const std::string save =
        "{\"Version\": 100, \"Money\": 321, \"Pad\": \"" + std::string(96 * 1024, 'x') + "\"}";
    const auto dir = FolderWithSave("limited", save);

    // The limit is 64 KiB and the padding alone 96 KiB. Writing past the limit raises SIGXFSZ,
    // which ends a process by default, hence the check for signal 0.
    auto run = StartGame(dir, "prlimit --fsize=65536 ");
    EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("写入存档文件"), std::string::npos) << run.output;
    // The failed write must leave the old save byte for byte as it was, with no temporary file
    // beside it.
    EXPECT_EQ(FileText(dir / "SaveData.json"), save);
    EXPECT_TRUE(FilesStartingWith(dir, "SaveData.json.tmp-").empty());
}

TEST_F(SaveFileStartTest, AFailedSaveIsToldOnceInTheTipsWindow) {
    const std::string save = "{\"Version\": 100, \"Pad\": \"" + std::string(96 * 1024, 'x') + "\"}";
    const auto dir = FolderWithSave("told", save);
    const auto script = root_ / "told.script";
    // The window must be absent at first, appear after the longer wait, and stay away once closed,
    // although the last wait leaves time for more failed saves.
    std::ofstream(script) << R"(wait 3
expect-scene Lobby
enter-game
wait 3
expect-no-window TipsWindow
wait 60
expect-window TipsWindow
expect-text TipsWindow/Panel/Title 存档失败
expect-text TipsWindow/Panel/Msg 游戏进度没能保存：存档文件超出了系统允许的文件大小。上次保存的进度仍然完好，游戏每分钟会再试一次。
tap TipsWindow/Panel/EnterBtn
expect-no-window TipsWindow
wait 180
expect-no-window TipsWindow
quit
)";
    auto run = StartGame(dir, "prlimit --fsize=65536 ", script);
    // The script's own expectations reach this test only through the exit code.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FileText(dir / "SaveData.json"), save);
}

}  // namespace
}  // namespace quistel
