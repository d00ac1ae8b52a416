/*
 * Walks the story chats and compares the printed report with lines worked out beforehand. The
 * shipped story must come through without a fault, while a broken fixture must have its
 * unreachable lines and endings named. The later cases damage a valid set of tables and go through
 * the full content check instead, which must report the walk's finding at the exact file, line and
 * column. Walk captures the exit code and text, and Holds looks for a report line in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "config/TableFolder.h"
#include "story/ContentChecker.h"
#include "story/StoryWalker.h"

namespace quistel {
namespace {

const std::filesystem::path kShippedTables =
    std::filesystem::path(QUISTEL_SOURCE_RESOURCES) / "textasset";
const std::filesystem::path kBrokenStory =
    std::filesystem::path(QUISTEL_TEST_FIXTURES) / "story" / "broken";

// Keeps the exit code together with the report, so a failed expectation on either can print the
// full text.
struct Walked {
    int code;
    std::string printed;
};

Walked Walk(const std::filesystem::path& dir) {
    std::ostringstream out;
    const int code = WalkStory(dir, out);
    return {code, out.str()};
}

// The line break fixes where the match ends but not where it starts. A search for "1 path"
// therefore does not accept "1 paths", while text in front of the match is allowed.
bool Holds(const std::string& printed, const std::string& line) {
    return printed.find(line + "\n") != std::string::npos;
}

TEST(StoryWalk, EveryShippedLevelCanBePassedAndEveryLineIsReached) {
    const Walked walked = Walk(kShippedTables);
    EXPECT_EQ(walked.code, 0) << walked.printed;
    EXPECT_TRUE(
        Holds(walked.printed, "story walk passed: 22 levels, every line and ending reached"))
        << walked.printed;
    EXPECT_EQ(walked.printed.find("FAULT"), std::string::npos) << walked.printed;
    // The first level, by hand: three endings, each reached two ways.
    for (const char* line : {"1-1 新邻居 (first line 10101): 21 lines reached, 6 paths",
                             "  fail: line 10119 (2 paths)", "  pass EQ: line 10120 (2 paths)",
                             "  pass IQ: line 10121 (2 paths)"})
        EXPECT_TRUE(Holds(walked.printed, line)) << line << "\n" << walked.printed;
}

// Each expected line stands for one kind of defect in the fixture, apart from the looping level
// 1-3, which is reported but must not count as a fault.
TEST(StoryWalk, NamesTheEndingsAndLinesNoWayReaches) {
    const Walked walked = Walk(kBrokenStory);
    EXPECT_NE(walked.code, 0);
    for (const char* line : {
             // An ending and the line before it that no option leads to.
             "1-1 漏掉的结局 (first line 10101): 4 lines reached, 2 paths",
             "  FAULT: lines never reached: 10105, 10106",
             // Every way fails.
             "  FAULT: no ending passes the level",
             // An option that leads back is no fault, but its ways cannot be counted.
             "1-3 绕圈子 (first line 10301): 2 lines reached, the chat can loop back",
             // An option with no text has no button, so its line is never shown.
             "1-4 藏起来的选项 (first line 10401): 2 lines reached, 1 path",
             "  FAULT: lines never reached: 10403",
             "lines of no level, never reached: 90001",
             "story walk failed: 3 levels at fault, 1 line of no level",
         })
        EXPECT_TRUE(Holds(walked.printed, line)) << line << "\n" << walked.printed;
    const auto at = walked.printed.find("1-3 绕圈子");
    // The search below starts at this position, and a start of npos would find nothing, so the
    // test stops here if the heading is absent.
    ASSERT_NE(at, std::string::npos);
    // The first search starts at the heading of level 1-3 and the second at the top of the report.
    // They meet at the same place only if no fault is printed between that heading and the one of
    // level 1-4, so the loop itself drew none.
    EXPECT_EQ(walked.printed.find("FAULT", at),
              walked.printed.find("FAULT: lines never reached: 10403"));
}

TEST(StoryWalk, TablesThatDoNotReadAreReportedNotWalked) {
    test::TableFolder folder;
    folder.Write("GroupConfig.csv", "Id,Belong\n1,x\n");
    const Walked walked = Walk(folder.Dir());
    // Tables that cannot be read must give a failing code as well as a message, so a caller that
    // looks only at the code notices.
    EXPECT_NE(walked.code, 0);
    EXPECT_TRUE(Holds(walked.printed,
                      "story walk failed: the level and chat-line tables do not read cleanly"))
        << walked.printed;
}

struct Edit {
    std::string file;
    std::string from;
    std::string to;
};

// The edits are applied in the order listed, and `fault` is the end of the expected report line,
// again without its line break.
struct WalkCase {
    const char* name;
    std::vector<Edit> edits;
    const char* fault;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

class StoryWalkContent : public ::testing::TestWithParam<WalkCase> {};

TEST_P(StoryWalkContent, FailsTheContentCheckAtTheCell) {
    const WalkCase& c = GetParam();
    test::TableFolder folder("valid");
    for (const auto& edit : c.edits) folder.Replace(edit.file, edit.from, edit.to);
    const ContentReport report = CheckContent(folder.Dir());
    std::ostringstream printed;
    report.Print(printed);
    // The report has to blame the walk by name, so an edit that trips a different check fails here
    // even if the tables are refused.
    EXPECT_EQ(report.failedClass, "story walk") << printed.str();
    EXPECT_TRUE(Holds(printed.str(), c.fault)) << printed.str();
}

INSTANTIATE_TEST_SUITE_P(
    Content, StoryWalkContent,
    ::testing::Values(
        WalkCase{"UnreachedLine",
                 {{"StoryConfig.csv", "20101,",
                   "10108,head_linxiaoyu,林晓雨,0,没人走到这里。,,10101,0,1\n20101,"}},
                 "StoryConfig.csv:9:1: line 10108 of level 1-1 (GroupConfig Id 101) is never "
                 "reached: no choice of any "
                 "level leads to it"},
        WalkCase{"HiddenOptionHidesItsEnding",
                 {{"StoryConfig.csv", "10104,,林晓雨,1,好啊。,我更想聊聊工作。,",
                   "10104,,林晓雨,1,好啊。,,"}},
                 "StoryConfig.csv:8:1: line 10107 of level 1-1 (GroupConfig Id 101) is never "
                 "reached: no choice of any "
                 "level leads to it"},
        WalkCase{"NoPassingEnding",
                 {{"StoryConfig.csv", "10106,head_linxiaoyu,林晓雨,2,你们聊得很开心。,,1,",
                   "10106,head_linxiaoyu,林晓雨,2,你们聊得很开心。,,-1,"},
                  {"StoryConfig.csv", "10107,head_linxiaoyu,林晓雨,2,你们讨论了很久。,,2,",
                   "10107,head_linxiaoyu,林晓雨,2,你们讨论了很久。,,-1,"}},
                 "GroupConfig.csv:2:6: level 1-1 (GroupConfig Id 101) can never be passed: every "
                 "way through its chat "
                 "ends in a fail"},
        WalkCase{"LineOfNoLevel",
                 {{"StoryConfig.csv", "20101,",
                   "90001,head_linxiaoyu,林晓雨,0,哪一关都没有。,,10101,0,1\n20101,"}},
                 "StoryConfig.csv:9:1: line 90001 is never reached: no level leads to it and its "
                 "number names no level"}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quistel
