#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CsvController.h"
#include "config/LoadingChapterConf.h"
#include "config/LoadingGameConf.h"
#include "config/Profession.h"
#include "config/SceneExp.h"
#include "config/TableFolder.h"

namespace quistel {
namespace {

struct ReaderFault {
    const char* name;
    std::string houseLv;  // the text of HouseLv.csv; the case loads it as SceneExp records
    bool byId;
    const char* what;
    int line;
    int column;
};

void PrintTo(const ReaderFault& c, std::ostream* out) { *out << c.name; }

class TableFault : public ::testing::TestWithParam<ReaderFault> {};

TEST_P(TableFault, IsFatalAndNamesItsPlace) {
    const ReaderFault& c = GetParam();
    test::TableFolder folder;
    folder.Write("HouseLv.csv", c.houseLv);
    try {
        CsvController::LoadCsvData<SceneExp>("HouseLv", false, c.byId);
        FAIL() << "the table loaded";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), c.what);
        EXPECT_EQ(e.File(), "HouseLv.csv");
        EXPECT_EQ(e.Line(), c.line);
        EXPECT_EQ(e.Column(), c.column);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableFault,
    ::testing::Values(ReaderFault{"EmptyFile", "", false, "HouseLv.csv:1:1: the table has no header row", 1, 1},
                      ReaderFault{"OnlyDroppedLines", "\n,Level,Exp\n", false,
                                  "HouseLv.csv:1:1: the table has no header row", 1, 1},
                      ReaderFault{"RowLongerThanHeader", "Level,Exp,Sceneup\n1,2,bg,extra\n", false,
                                  "HouseLv.csv:2:4: the row has 4 cells but the header has 3", 2, 4},
                      ReaderFault{"TrailingCommaMakesARowLonger", "Level,Exp,Sceneup\n1,2,bg,\n", false,
                                  "HouseLv.csv:2:4: the row has 4 cells but the header has 3", 2, 4},
                      ReaderFault{"ColumnNamedTwice", "Level,Exp,exp,Sceneup\n", false,
                                  "HouseLv.csv:1:3: column Exp is named twice (first in column 2)", 1, 3},
                      ReaderFault{"RepeatedRowKey", "Level,Exp,Sceneup\n1,2,a\n\n01,3,b\n", true,
                                  "HouseLv.csv:4:1: id 1 is already used on line 2", 4, 1},
                      ReaderFault{"FirstCellNotAnInteger", "Level,Exp,Sceneup\nx,2,a\n", true,
                                  "HouseLv.csv:2:1: 'x' is not an integer id", 2, 1},
                      // Dropped lines still count, so the line number is the one an editor shows.
                      ReaderFault{"NotAnIntegerAfterDroppedLines", "Level,Exp,Sceneup\n,comment\n\n0,abc,bg\n", false,
                                  "HouseLv.csv:4:2: 'abc' is not an integer in column Exp", 4, 2},
                      ReaderFault{"QuotedInteger", "Level,Exp,Sceneup\n0,\"5\",bg\n", false,
                                  "HouseLv.csv:2:2: '\"5\"' is not an integer in column Exp", 2, 2},
                      ReaderFault{"BlankInteger", "Level,Exp,Sceneup\n0, ,bg\n", false,
                                  "HouseLv.csv:2:2: ' ' is not an integer in column Exp", 2, 2},
                      ReaderFault{"BeyondThirtyTwoBits", "Level,Exp,Sceneup\n0,2147483648,bg\n", false,
                                  "HouseLv.csv:2:2: '2147483648' is not an integer in column Exp", 2, 2},
                      ReaderFault{"Fraction", "Level,Exp,Sceneup\n0,1.5,bg\n", false,
                                  "HouseLv.csv:2:2: '1.5' is not an integer in column Exp", 2, 2},
                      ReaderFault{"FieldWithoutColumn", "Level,Sceneup\n0,bg\n", false,
                                  "HouseLv.csv:1:3: the header has no column Exp", 1, 3},
                      ReaderFault{"RowShorterThanANeededColumn", "Level,Exp,Sceneup\n0,1\n", false,
                                  "HouseLv.csv:2:3: the row has no cell for column Sceneup", 2, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TableFault, ProfessionNeedsItsDescriptionAndHeaderRows) {
    test::TableFolder folder;
    folder.Write("Profession.csv", "Job_ID,Job_Quality\n");
    std::string what = "no fault";
    try {
        CsvController::LoadCsvData<Profession>("Profession", true, false);
    } catch (const TableError& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "Profession.csv:2:1: the table has no description and header rows");
}

TEST(TableFault, LimitsIntegersToThirtyTwoBits) {
    test::TableFolder folder;
    folder.Write("HouseLv.csv", "Level,Exp,Sceneup\n2147483647,-2147483648,a\n");
    const auto dict = CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
    EXPECT_EQ(dict.at(0)->Level, 2147483647);
    EXPECT_EQ(dict.at(0)->Exp, -2147483648);
}

TEST(TableFault, CollectedFaultsNameEveryBrokenCellOfATable) {
    test::TableFolder folder;
    folder.Write("HouseLv.csv", "Level,Exp,exp,Sceneup\n0,x,1,bg\n1,2,3,bg,more\nz,4,4,bg\n");
    auto faults = TableFaults::Collecting();
    const auto table = CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
    ASSERT_TRUE(table.has_value());
    std::vector<std::string> found;
    for (const auto& fault : faults.All()) found.emplace_back(fault.what());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "HouseLv.csv:1:3: column Exp is named twice (first in column 2)",
                         "HouseLv.csv:3:5: the row has 5 cells but the header has 4",
                         "HouseLv.csv:2:2: 'x' is not an integer in column Exp",
                         "HouseLv.csv:4:1: 'z' is not an integer in column Level",
                     }));
    EXPECT_EQ(table->records.size(), 3u);
}

struct IndexFault {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* what;
};

void PrintTo(const IndexFault& c, std::ostream* out) { *out << c.name; }

class DerivedKeyFault : public ::testing::TestWithParam<IndexFault> {};

TEST_P(DerivedKeyFault, StopsLoading) {
    const IndexFault& c = GetParam();
    test::TableFolder folder("valid");
    folder.Replace(c.file, c.from, c.to);
    try {
        LoadingGameConf::Instance().LoadingCsv();
        FAIL() << "the tables loaded";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), c.what);
    }
    LoadingGameConf::Reset();
    LoadingChapterConf::Reset();
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, DerivedKeyFault,
    ::testing::Values(IndexFault{"DecorationGuideId", "SmallFurniture.csv", "暖黄色的台灯。,301", "暖黄色的台灯。,101",
                                 "SmallFurniture.csv:3:4: GuideId 101 is already used on line 2"},
                      IndexFault{"NormalSuiteId", "NormalFurniture.csv", "201,木电视柜", "101,木电视柜",
                                 "NormalFurniture.csv:4:1: Id 101 is already used on line 2"},
                      IndexFault{"RelationNeedPoint", "Relation.csv", "3,知己,8", "3,知己,3",
                                 "Relation.csv:4:3: NeedPoint 3 is already used on line 3"},
                      IndexFault{"ChapterId", "ChapterConfig.csv", "102,加班夜", "101,加班夜",
                                 "ChapterConfig.csv:5:1: Id 101 is already used on line 4"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quistel
