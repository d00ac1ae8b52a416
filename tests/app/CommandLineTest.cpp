#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>

#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode;
    std::string output;
};

// Runs the game program with the given arguments, stdout and stderr together.
RunResult RunGame(const std::string& args) {
    const std::string command = std::string("'") + QUISTEL_BINARY + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A copy of the shipped resources with one table line replaced.
fs::path ResourcesWithBrokenLine(const std::string& table, int lineIndex, const std::string& line) {
    auto root = test::MakeTempDir("quistel-res");
    fs::copy(QUISTEL_SOURCE_RESOURCES, root, fs::copy_options::recursive);
    const auto file = root / "textasset" / (table + ".csv");
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    lines.at(static_cast<std::size_t>(lineIndex)) = line;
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

TEST(CommandLine, ABrokenTableStopsTheStartWithItsPlace) {
    auto resources = ResourcesWithBrokenLine("HouseLv", 2, "2,lots,bg_gdf");
    auto dir = test::MakeTempDir("quistel-cli");
    auto run = RunGame("--resources '" + resources.string() + "' --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("HouseLv.csv:3:2"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "SaveData.json"));

    auto check = RunGame("--check-content '" + (resources / "textasset").string() + "'");
    EXPECT_NE(check.exitCode, 0);
    EXPECT_NE(check.output.find("HouseLv.csv:3:2"), std::string::npos) << check.output;
    fs::remove_all(resources);
    fs::remove_all(dir);
}

TEST(CommandLine, ShippedContentPassesTheCheck) {
    auto run = RunGame("--check-content");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace quistel
