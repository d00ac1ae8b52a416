/*
 * Runs the real game program on copies of the shipped resources with one table damaged, and
 * expects three ways of starting it to name the same fault. Each case supplies an edit and the
 * expected message. A fresh copy of the resources is built for it, the program is run as a
 * separate process, and its exit code and printed text are compared. The content check must end
 * with 1, while a refused start, plain or scripted, must end with 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>


#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

// The game program with these arguments, stdout and stderr together.
test::ProgramRun RunGame(const std::string& args) { return test::RunCommand(test::GameProgram() + " " + args); }

// When `from` is set it has to occur in the shipped table, and only its first occurrence is
// replaced. `fault` is written without its line break, which the test adds.
struct RefusedCase {
    const char* name;
    const char* table;
    const char* from;  // nullptr: the whole table becomes `to`
    const char* to;
    const char* fault;  // the line both the check and the start print
};

// GoogleTest finds this by overload and shows the case name in failure messages instead of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

// A copy of the shipped resources with one table edited.
class EditedResources {
public:
    explicit EditedResources(const RefusedCase& c) : root_(test::MakeTempDir("quistel-refused")) {
        fs::copy(QUISTEL_SOURCE_RESOURCES, root_, fs::copy_options::recursive);
        const fs::path file = root_ / "textasset" / c.table;
        std::string text = c.to;
        if (c.from != nullptr) {
            // Binary mode on both reading and writing keeps line endings and non-UTF-8 bytes as
            // they are, so the edit is the only difference from the shipped table.
            std::ifstream in(file, std::ios::binary);
            std::ostringstream read;
            read << in.rdbuf();
            text = read.str();
            const auto at = text.find(c.from);
            // If the shipped table no longer holds the text, the case stops here rather than
            // running the game on an undamaged copy.
            if (at == std::string::npos) throw std::logic_error(std::string(c.table) + " does not contain " + c.from);
            text.replace(at, std::string(c.from).size(), c.to);
        }
        // The unnamed stream is flushed and closed at the end of this statement, so the whole
        // table is on disk before the game program reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    ~EditedResources() {
        // The overload with an error code reports failure without throwing, which matters because
        // an exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copied object would delete the folder on destruction while the other one still uses it.
    EditedResources(const EditedResources&) = delete;
    EditedResources& operator=(const EditedResources&) = delete;

    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

class RefusedTables : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTables, StopTheCheckAndTheStartAtTheSamePlace) {
    const RefusedCase& c = GetParam();
    const EditedResources resources(c);
    // The added line break pins the end of the message, so a longer message that merely begins the
    // same way does not match.
    const std::string fault = std::string(c.fault) + "\n";

    const auto check = RunGame("--check-content '" + (resources.Root() / "textasset").string() + "'");
    EXPECT_EQ(check.exitCode, 1) << check.output;
    EXPECT_NE(check.output.find(fault), std::string::npos) << check.output;

    const auto data = test::MakeTempDir("quistel-refused-data");
    const auto start = RunGame("--headless --resources '" + resources.Root().string() + "' --data-dir '" +
                               data.string() + "'");
    EXPECT_EQ(start.exitCode, 2) << start.output;
    EXPECT_NE(start.output.find("表格有误，游戏无法启动: " + fault), std::string::npos) << start.output;
    // A refused start must not leave a save behind.
    EXPECT_FALSE(fs::exists(data / "SaveData.json"));

    // A play script gets the same answer: the game did not start, and the player is told why in
    // the message box.
    const auto script = data / "wait.script";
    // Both script lines have to pass, hence "2 lines passed" below, although the program still
    // ends with 2 because the game itself did not start.
    std::ofstream(script) << "wait 3\nexpect-window TipsWindow\n";
    const auto scripted = RunGame("--headless --script '" + script.string() + "' --resources '" +
                                  resources.Root().string() + "' --data-dir '" + (data / "scripted").string() + "'");
    EXPECT_EQ(scripted.exitCode, 2) << scripted.output;
    EXPECT_NE(scripted.output.find("表格有误，游戏无法启动: " + fault), std::string::npos) << scripted.output;
    EXPECT_NE(scripted.output.find("2 lines passed"), std::string::npos) << scripted.output;
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedCopies, RefusedTables,
    ::testing::Values(
        RefusedCase{"StaminaCapBelowOne", "Global_Const.csv", "Max_Vitality,10", "Max_Vitality,-10",
                    "Global_Const.csv:8:2: Max_Vitality is -10, but the stamina cap must lie between 1 and 999"},
        RefusedCase{"StartingGoldAtTheBottomOfTheIntegers", "Global_Const.csv", "Start_Gold,500",
                    "Start_Gold,-2147483648",
                    "Global_Const.csv:11:2: Start_Gold is -2147483648, but the starting gold must lie between 0 and "
                    "1000000000"},
        RefusedCase{"ConstantKeyTwice", "Global_Const.csv", "Work_Offline_Min_Limit,600", "Max_Vitality,10",
                    "Global_Const.csv:8:1: key Max_Vitality is already used on line 7"},
        RefusedCase{"FlatLevelsWithOnlyAHeader", "HouseLv.csv", nullptr, "Level,Exp,Sceneup\n",
                    "HouseLv.csv:2:1: the table has no rows, but the game needs the flat's levels"},
        RefusedCase{"GbkText", "Item.csv", "金币", "\xBD\xF0\xB1\xD2",
                    "Item.csv:2:3: the text is not UTF-8 (byte 0xBD at byte 1 of the cell); save the table as "
                    "UTF-8"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quistel
