/*
 * Feeds literal CSV text to CsvController and compares what comes back, from single lines up to
 * whole tables of typed records. The splitter and ParseCsv tests work on strings in memory. The
 * CsvData tests write a table into a test::TableFolder and then load it by name alone, so the
 * folder object has to exist before the load. Expected line and column numbers count from 1 in the
 * source text, with skipped lines and ignored columns included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CsvController.h"
#include "config/GlobalConst.h"
#include "config/Profession.h"
#include "config/SceneExp.h"
#include "config/TableFolder.h"
#include "platform/Log.h"

namespace quistel {
namespace {

struct SplitCase {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. A failure then shows the case name instead of the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class CellSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CellSplit, FollowsTheCommaRule) { EXPECT_EQ(CsvController::SplitCells(GetParam().input), GetParam().expected); }

// A comma splits only when an even number of quotes follows it. In a,b",c the first comma has one
// quote after it and stays text, while the second has none and splits, which gives two cells.
// Quotes and blanks stay in the cells, and an empty line is one empty cell. The lambda turns case
// names into test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, CellSplit,
    ::testing::Values(SplitCase{"Plain", "a,b,c", {"a", "b", "c"}},
                      SplitCase{"CommaInQuotesKeepsQuotes", "1,\"a,b\",c", {"1", "\"a,b\"", "c"}},
                      SplitCase{"EmptyCells", "a,,b,", {"a", "", "b", ""}},
                      SplitCase{"OddQuotesAfterTheCommaDoNotSplit", "a,b\",c", {"a,b\"", "c"}},
                      SplitCase{"OpenQuoteBeforeTheCommaStillSplits", "\"a,b", {"\"a", "b"}},
                      SplitCase{"PairsOfQuotesCount", "a,b\"\"c,d", {"a", "b\"\"c", "d"}},
                      SplitCase{"NoTrimming", " a , b ", {" a ", " b "}},
                      SplitCase{"ChinesePunctuationIsText", "你好，朋友！,“是我”", {"你好，朋友！", "“是我”"}},
                      SplitCase{"Empty", "", {""}}),
    [](const auto& p) { return std::string(p.param.name); });

class LineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LineSplit, EndsLinesAtLfCrAndCrLf) {
    std::vector<std::string> lines;
    for (auto line : CsvController::SplitLines(GetParam().input)) lines.emplace_back(line);
    EXPECT_EQ(lines, GetParam().expected);
}

// CR LF is one break, but LF CR is two and leaves an empty line between them. A break at the end
// of the text adds no further line, and empty text gives no lines at all, unlike SplitCells, which
// gives one empty cell.
INSTANTIATE_TEST_SUITE_P(Texts, LineSplit,
                         ::testing::Values(SplitCase{"Lf", "a\nb\n", {"a", "b"}}, SplitCase{"Cr", "a\rb\r", {"a", "b"}},
                                           SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"LastLineWithoutBreak", "a\nb", {"a", "b"}},
                                           SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                           SplitCase{"CrCrLfIsTwoBreaks", "a\r\r\nb", {"a", "", "b"}},
                                           SplitCase{"EmptyLinesCount", "a\n\n\nb", {"a", "", "", "b"}},
                                           SplitCase{"Nothing", "", {}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The fault list is local and gone on return, so it is made in throwing mode: a fault ends the
// test instead of being lost.
CsvTable Parse(const std::string& text, bool firstDesc = false, bool byId = false) {
    auto faults = TableFaults::Throwing();
    return CsvController::ParseCsv(text, "T.csv", firstDesc, byId, faults);
}

// Keys are taken in the iteration order of the rows, so comparing the result checks row order too.
std::vector<std::string> Keys(const CsvTable& table) {
    std::vector<std::string> keys;
    for (const auto& [key, row] : table.rows) keys.push_back(key);
    return keys;
}

TEST(CsvTable, ReadsATrickyTableWithThePlaceOfEveryCell) {
    const std::string text =
        "\xEF\xBB\xBF"
        "id,level,,note\r\n"  // line 1: byte-order mark, a lower-case header, an ignored column
        ",dropped,line\r\n"   // line 2: begins with a comma
        "\r\n"                // line 3: empty
        "7,3,x,\"a,b\"\r"     // line 4
        "5,,y,plain\n"        // line 5
        "9,1";                // line 6: no line break, two cells only
    const CsvTable table = Parse(text);

    EXPECT_EQ(table.headerLine, 1);
    // The unnamed third header cell is counted here but has no entry in columns, so Note is the
    // third entry and still has position 4.
    EXPECT_EQ(table.headerCells, 4);
    ASSERT_EQ(table.columns.size(), 3u);
    // The header says id, level and note; the lookups need the stored names, whose first letter is
    // upper case.
    EXPECT_EQ(*table.columns.find("Id"), 1);
    EXPECT_EQ(*table.columns.find("Level"), 2);
    EXPECT_EQ(*table.columns.find("Note"), 4);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"0", "1", "2"}));

    const CsvRow& first = table.rows.at("0");
    EXPECT_EQ(first.line, 4);
    EXPECT_EQ(first.cells.size(), 3u);
    EXPECT_EQ(first.Find("Note")->text, "\"a,b\"");
    EXPECT_EQ(first.Find("Note")->line, 4);
    EXPECT_EQ(first.Find("Note")->column, 4);
    // An empty cell is found and has empty text, whereas a cell the short row never had gives
    // null, so callers must test the pointer before reading.
    EXPECT_EQ(table.rows.at("1").Find("Level")->text, "");
    EXPECT_EQ(table.rows.at("2").line, 6);
    EXPECT_EQ(table.rows.at("2").Find("Note"), nullptr);
}

TEST(CsvTable, KeysRowsByTheirFirstCellInFileOrder) {
    // The key is the untrimmed text of the first cell, so 20 keeps its blanks, and 30 stays ahead
    // of 10 because nothing is sorted.
    const CsvTable table = Parse("Id,Name\n30,c\n10,a\n 20 ,b\n", false, true);
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"30", "10", " 20 "}));
}

TEST(CsvTable, SkipsTheDescriptionRow) {
    const CsvTable table = Parse("about this table,,\nA,B\n1,2\n", true);
    EXPECT_EQ(table.headerLine, 2);
    EXPECT_TRUE(table.columns.contains("A"));
    EXPECT_EQ(Keys(table), (std::vector<std::string>{"0"}));
}

TEST(CsvTable, HeaderAloneGivesNoRows) { EXPECT_TRUE(Parse("Level,Exp,Sceneup\n\n,,\n").rows.empty()); }

TEST(CsvData, FillsRecordsByColumnName) {
    test::TableFolder folder;
    // Columns may come in another order than in other tables, since values are matched by header
    // name. A sign or surrounding blanks are accepted in numbers; an empty number becomes
    // kEmptyInt, so it can be told from a real 0.
    folder.Write("HouseLv.csv", "level,sceneup,exp,unused\n0,bg_a,100,x\n7,,,y\n+3,bg_c, -12 ,z\n");
    const auto dict = CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
    ASSERT_EQ(dict.size(), 3u);
    EXPECT_EQ(dict.entry(0).first, 0);
    EXPECT_EQ(dict.at(0)->Sceneup, "bg_a");
    EXPECT_EQ(dict.at(0)->Exp, 100);
    EXPECT_EQ(dict.at(1)->Exp, CsvController::kEmptyInt);
    EXPECT_EQ(dict.at(1)->Sceneup, "");
    EXPECT_EQ(dict.at(1)->Level, 7);
    EXPECT_EQ(dict.at(2)->Exp, -12);
    EXPECT_EQ(dict.at(2)->Level, 3);
}

TEST(CsvData, RowPositionKeysIgnoreAnIdColumn) {
    test::TableFolder folder;
    folder.Write("Global_Const.csv", "STR_key,Value\nB,20\nA,10\n");
    const auto byRow = CsvController::LoadCsvData<GlobalConst>("Global_Const", false, false);
    EXPECT_EQ(byRow.entry(0).first, 0);
    EXPECT_EQ(byRow.entry(1).first, 1);

    folder.Write("HouseLv.csv", "Level,Exp,Sceneup\n12,1,a\n-4,2,b\n");
    // Now the number in the first cell is the key, and 12 stays before -4: entry(n) goes by file
    // position, at() by key.
    const auto byId = CsvController::LoadCsvData<SceneExp>("HouseLv", false, true);
    EXPECT_EQ(byId.entry(0).first, 12);
    EXPECT_EQ(byId.entry(1).first, -4);
}

TEST(CsvData, ReadsTheProfessionTableAfterItsDescription) {
    test::TableFolder folder;
    folder.Write("Profession.csv",
                 "职业说明\nJob_ID,Job_Quality,Job_Desc,Job_LV,Job_Title,Job_Salary,Job_Req1,Job_Req2,Job_Req_Exp,"
                 "Job_Event\n10001000,1,待业青年,1,1,8640,0,0,0,1|3000\n");
    const auto dict = CsvController::LoadCsvData<Profession>("Profession", true, false);
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict.at(0)->Job_ID, "10001000");
    EXPECT_EQ(dict.at(0)->Job_Event, "1|3000");
}

// The records keep where each of their cells is, for the faults later checks find.
TEST(CsvData, RecordsKeepThePlaceOfEveryCell) {
    test::TableFolder folder;
    folder.Write("HouseLv.csv",
                 "\xEF\xBB\xBF"
                 "level,exp,,sceneup\r\n"  // line 1: byte-order mark, lower-case names, an ignored column
                 ",dropped,line\r\n"       // line 2
                 "\r\n"                    // line 3
                 "7,3,x,\"a,b\"\r"          // line 4
                 "5,,y,plain\n"             // line 5
                 "9,1");                    // line 6: no line break, no cell for Sceneup
    // Collecting mode lets the load go on past the short last row, so both the table and its fault
    // can be examined.
    auto faults = TableFaults::Collecting();
    const auto table = CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(faults.All().size(), 1u);
    EXPECT_STREQ(faults.All()[0].what(), "HouseLv.csv:6:4: the row has no cell for column Sceneup");

    struct Place {
        int key;
        const char* field;
        CsvCell cell;
    };
    // Keys are row positions, not Level values. Row 2 has no Sceneup cell and no column is called
    // Nothing, so both fall back to the start of the row, 6:1, although the fault above points at
    // 6:4, where the cell was expected. Key 3 matches no row and gives 0:0.
    const Place places[] = {
        {0, "Sceneup", {"\"a,b\"", 4, 4}}, {0, "Level", {"7", 4, 1}}, {1, "Exp", {"", 5, 2}},
        {1, "Sceneup", {"plain", 5, 4}},   {2, "Exp", {"1", 6, 2}},   {2, "Sceneup", {"", 6, 1}},
        {2, "Nothing", {"", 6, 1}},        {3, "Level", {"", 0, 0}},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(std::to_string(p.key) + " " + p.field);
        const CsvCell cell = table->PlaceOf(p.key, p.field);
        EXPECT_EQ(cell.text, p.cell.text);
        EXPECT_EQ(cell.line, p.cell.line);
        EXPECT_EQ(cell.column, p.cell.column);
    }
}

TEST(CsvData, MissingTableIsLoggedAndFatal) {
    test::TableFolder folder;
    ScopedLogCapture log;
    EXPECT_FALSE(CsvController::LoadCsvFile("HouseLv", false, false).has_value());
    EXPECT_TRUE(log.Contains("Localization模块无效，因为没有获取到表格文件"));

    // Without this, the message of the first load would be counted among the entries checked
    // below.
    log.Sink().Clear();
    try {
        CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
        FAIL() << "a missing table must not load";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "HouseLv.csv: the table is missing");
    }
    const auto entries = log.Sink().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "Localization模块无效，因为没有获取到表格文件");
    EXPECT_EQ(entries[1].level, spdlog::level::warn);
    EXPECT_EQ(entries[1].text, "err");
}

}  // namespace
}  // namespace quistel
