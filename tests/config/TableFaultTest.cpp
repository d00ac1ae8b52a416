/*
 * Checks how the table reader and the loaders report faulty tables: the exact message, the file,
 * line and column, and the order when there are several. Tests write a small table into a
 * TableFolder and read it in one of two ways. LoadCsvData throws a TableError for the first fault,
 * while LoadTable, given a collecting TableFaults, records the faults and goes on. The last suite
 * edits one cell of a valid set of tables and loads them all, to reach the faults found when
 * lookups by id or another column are built.
 */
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

using namespace std::string_literals;

// One table that must not load, with the fault expected of it. The line and column stand in the
// message too, but are given again as numbers because TableError also offers them on their own.
struct ReaderFault {
    const char* name;
    // A std::string and not a C string, because one case holds a NUL byte in its text, and a C
    // string would end there.
    std::string houseLv;  // the text of HouseLv.csv; the case loads it as SceneExp records
    // Whether rows are keyed by their first cell. Only then must that cell be a unique integer id;
    // with false, rows are keyed by position and may repeat it.
    bool byId;
    const char* what;
    // Counts lines of the file from 1, with dropped and blank lines included.
    int line;
    // Counts cells from 1, not characters; a place inside a cell is given only in the message, in
    // bytes.
    int column;
};

// Found by GoogleTest through argument-dependent lookup, so a failure prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const ReaderFault& c, std::ostream* out) { *out << c.name; }

class TableFault : public ::testing::TestWithParam<ReaderFault> {};

TEST_P(TableFault, IsFatalAndNamesItsPlace) {
    const ReaderFault& c = GetParam();
    test::TableFolder folder;
    folder.Write("HouseLv.csv", c.houseLv);
    try {
        // The table is named without its extension, though faults name the file with it. The first
        // flag says whether a description row comes before the header; HouseLv has none.
        CsvController::LoadCsvData<SceneExp>("HouseLv", false, c.byId);
        FAIL() << "the table loaded";
    } catch (const TableError& e) {
        // Both sides are C strings, so EXPECT_EQ would compare their addresses; STREQ compares the
        // text.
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
                                  "HouseLv.csv:2:3: the row has no cell for column Sceneup", 2, 3},
                      // Text that is not UTF-8 would show as mojibake; the fault names the first bad byte.
                      ReaderFault{"GbkText", "Level,Exp,Sceneup\n0,1,\xC4\xE3\xBA\xC3\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xC4 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"LoneContinuationByte", "Level,Exp,Sceneup\n0,1,bg\x80\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0x80 at byte 3 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"OverlongTwoBytes", "Level,Exp,Sceneup\n0,1,\xC0\xAF\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xC0 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"OverlongThreeBytes", "Level,Exp,Sceneup\n0,1,a\xE0\x9F\xBF\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xE0 at byte 2 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"OverlongFourBytes", "Level,Exp,Sceneup\n0,1,\xF0\x8F\xBF\xBF\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xF0 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"Surrogate", "Level,Exp,Sceneup\n0,1,\xED\xA0\x80\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xED at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"BeyondTheLastCodePoint", "Level,Exp,Sceneup\n0,1,\xF4\x90\x80\x80\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xF4 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"ByteNeverInUtf8", "Level,Exp,Sceneup\n0,1,\xFF\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xFF at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      // A sequence cut off by the end of its cell, before a comma or at the end of the file.
                      ReaderFault{"TruncatedBeforeAComma", "Level,Exp,Sceneup,Note\n0,1,\xE4\xBD,x\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xE4 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"TruncatedAtTheEnd", "Level,Exp,Sceneup\n0,1,\xF0\x9F\x98", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xF0 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"TruncatedBeforeAnotherLead", "Level,Exp,Sceneup\n0,1,\xE4\xE4\xBD\xA0\n", false,
                                  "HouseLv.csv:2:3: the text is not UTF-8 (byte 0xE4 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 3},
                      ReaderFault{"InTheHeader", "Level,Exp,Scene\xA1\n", false,
                                  "HouseLv.csv:1:3: the text is not UTF-8 (byte 0xA1 at byte 6 of the cell); save "
                                  "the table as UTF-8",
                                  1, 3},
                      // A dropped line is still text of the file.
                      ReaderFault{"InADroppedLine", "Level,Exp,Sceneup\n,\xB2\xE2\xCA\xD4\n0,1,bg\n", false,
                                  "HouseLv.csv:2:2: the text is not UTF-8 (byte 0xB2 at byte 1 of the cell); save "
                                  "the table as UTF-8",
                                  2, 2},
                      // UTF-8 that no table means: a NUL cuts the text the screen shows, and a
                      // byte-order mark past the start hides in a key or a column name.
                      ReaderFault{"NulByte", "Level,Exp,Sceneup\n0,1,\xE5\xB0\x8F\0\xE5\xB1\x8B\n"s, false,
                                  "HouseLv.csv:2:3: the text holds a NUL byte (at byte 4 of the cell), as a table "
                                  "saved as UTF-16 does; save the table as UTF-8",
                                  2, 3},
                      ReaderFault{"SecondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBFLevel,Exp,Sceneup\n0,1,a\n", false,
                                  "HouseLv.csv:1:1: the text holds a byte-order mark (at byte 1 of the cell), which "
                                  "only the start of the file may have",
                                  1, 1},
                      ReaderFault{"ByteOrderMarkInARow", "Level,Exp,Sceneup\n0,1,\xE5\xB0\x8F\xEF\xBB\xBF\n", false,
                                  "HouseLv.csv:2:3: the text holds a byte-order mark (at byte 4 of the cell), which "
                                  "only the start of the file may have",
                                  2, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TableFault, ProfessionNeedsItsDescriptionAndHeaderRows) {
    test::TableFolder folder;
    folder.Write("Profession.csv", "Job_ID,Job_Quality\n");
    // Stays as it is if nothing is thrown, so the comparison below fails with a readable message.
    std::string what = "no fault";
    try {
        CsvController::LoadCsvData<Profession>("Profession", true, false);
    } catch (const TableError& e) {
        what = e.what();
    }
    EXPECT_EQ(what, "Profession.csv:2:1: the table has no description and header rows");
}

// Every form of UTF-8 at the edges of its byte ranges, after a byte-order mark.
TEST(TableFault, AcceptsEveryUtf8Form) {
    test::TableFolder folder;
    const std::string texts[] = {
        "\x7F",              // U+007F, the last single byte
        "\xC2\x80",          // U+0080, the first of two bytes
        "\xDF\xBF",          // U+07FF
        "\xE0\xA0\x80",      // U+0800, the first of three bytes
        "\xED\x9F\xBF",      // U+D7FF, just below the surrogates
        "\xEE\x80\x80",      // U+E000, just above them
        "\xEF\xBF\xBF",      // U+FFFF
        "\xF0\x90\x80\x80",  // U+10000, the first of four bytes
        "\xF4\x8F\xBF\xBF",  // U+10FFFF, the last code point
        "小屋，“你好”😀",
    };
    // The mark at the very start is taken off before the header is read; left on, it would be part
    // of the first column's name, and Level would not be found.
    std::string table = "\xEF\xBB\xBFLevel,Exp,Sceneup\n";
    // Every row has Level 0, which is allowed because the table is loaded below without ids; the
    // keys are then row positions, so entry i holds texts[i].
    for (const auto& text : texts) table += "0,1," + text + "\n";
    folder.Write("HouseLv.csv", table);
    const auto dict = CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
    // An assertion that ends the test, since at() in the loop below would throw for a row that is
    // not there.
    ASSERT_EQ(dict.size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(dict.at(static_cast<int>(i))->Sceneup, texts[i]);
}

// A line that is not UTF-8 is not read further, so no later fault quotes its bytes.
TEST(TableFault, CollectsOneEncodingFaultPerLine) {
    test::TableFolder folder;
    folder.Write("HouseLv.csv", "Level,Exp,Sceneup\n0,\xB0\xA1,\xC4\xE3\n1,2,ok\n2,3,\xC4\xE3\n");
    // A collecting list takes faults without throwing, so one read can report several.
    auto faults = TableFaults::Collecting();
    CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
    std::vector<std::string> found;
    for (const auto& fault : faults.All()) found.emplace_back(fault.what());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "HouseLv.csv:2:2: the text is not UTF-8 (byte 0xB0 at byte 1 of the cell); save the table "
                         "as UTF-8",
                         "HouseLv.csv:4:3: the text is not UTF-8 (byte 0xC4 at byte 1 of the cell); save the table "
                         "as UTF-8",
                     }));
}

// A header that is not text names no column, so it is the one fault of its table: no column
// the records need is reported missing from it.
TEST(TableFault, ReportsAHeaderThatIsNotTextOnce) {
    // The text is a std::string because the UTF-16 cases are full of NUL bytes.
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // The two UTF-16 cases fail differently. With a mark, the first byte is FF, which UTF-8 never
    // uses, so that is the fault. Without one, L is valid and the zero half of its two bytes comes
    // next, so the NUL is found at byte 2.
    const Case cases[] = {
        {"BadByte", "Level,Exp,Scene\xA1\n0,1,a\n",
         "HouseLv.csv:1:3: the text is not UTF-8 (byte 0xA1 at byte 6 of the cell); save the table as UTF-8"},
        {"Utf16WithMark", "\xFF\xFEL\0e\0v\0e\0l\0,\0E\0x\0p\0"s,
         "HouseLv.csv:1:1: the text is not UTF-8 (byte 0xFF at byte 1 of the cell); save the table as UTF-8"},
        {"Utf16WithoutMark", "L\0e\0v\0e\0l\0,\0E\0x\0p\0"s,
         "HouseLv.csv:1:1: the text holds a NUL byte (at byte 2 of the cell), as a table saved as UTF-16 does; save "
         "the table as UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no table is left over from the one before.
        test::TableFolder folder;
        folder.Write("HouseLv.csv", c.text);
        auto faults = TableFaults::Collecting();
        CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
        std::vector<std::string> found;
        for (const auto& fault : faults.All()) found.emplace_back(fault.what());
        // Compares the whole list, so a second fault, such as a missing Sceneup column, would fail
        // the case.
        EXPECT_EQ(found, std::vector<std::string>{c.fault});
    }
}

TEST(TableFault, LimitsIntegersToThirtyTwoBits) {
    test::TableFolder folder;
    // Both ends of the range, each accepted; the BeyondThirtyTwoBits case above is one past the
    // upper end and is refused.
    folder.Write("HouseLv.csv", "Level,Exp,Sceneup\n2147483647,-2147483648,a\n");
    const auto dict = CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
    EXPECT_EQ(dict.at(0)->Level, 2147483647);
    EXPECT_EQ(dict.at(0)->Exp, -2147483648);
}

// A designer sees the faults in the order of the reading stages, wherever they are in the
// file: the text of every line, then the header and the rows, then what the records need.
TEST(TableFault, FaultsComeInTheOrderOfTheReadingStages) {
    test::TableFolder folder;
    // One fault for each kind of check, placed so that file order and stage order differ: the bad
    // byte is on the last line but must be reported first. The third header cell repeats Exp,
    // which leaves Sceneup missing, at 1:4. Exp is read from its first column, so x is a fault and
    // the a under the second is not.
    folder.Write("HouseLv.csv", "Level,Exp,exp\n0,x,a\n1,2,\xff\n");
    auto faults = TableFaults::Collecting();
    CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
    std::vector<std::string> found;
    for (const auto& fault : faults.All()) found.emplace_back(fault.what());
    const std::vector<std::string> stages = {
        "HouseLv.csv:3:3: the text is not UTF-8 (byte 0xFF at byte 1 of the cell); save the table as UTF-8",
        "HouseLv.csv:1:3: column Exp is named twice (first in column 2)",
        "HouseLv.csv:1:4: the header has no column Sceneup",
        "HouseLv.csv:2:2: 'x' is not an integer in column Exp",
    };
    EXPECT_EQ(found, stages);
    try {
        // The same table read without a collecting list: the fault thrown must be the one that
        // heads the collected list.
        CsvController::LoadCsvData<SceneExp>("HouseLv", false, false);
        FAIL() << "the table loaded";
    } catch (const TableError& e) {
        // One side is a std::string, so this compares text and not addresses.
        EXPECT_EQ(e.what(), stages.front());
    }
}

TEST(TableFault, CollectedFaultsNameEveryBrokenCellOfATable) {
    test::TableFolder folder;
    // Row 3 has a cell too many, and that is found while rows are read, before any cell is turned
    // into a number. So 3:5 is reported ahead of the x at 2:2, although it is further down the
    // file.
    folder.Write("HouseLv.csv", "Level,Exp,exp,Sceneup\n0,x,1,bg\n1,2,3,bg,more\nz,4,4,bg\n");
    auto faults = TableFaults::Collecting();
    const auto table = CsvController::LoadTable<SceneExp>("HouseLv", false, false, faults);
    // Faults in a collecting read do not leave the result empty. The check comes first because the
    // table is dereferenced at the end.
    ASSERT_TRUE(table.has_value());
    std::vector<std::string> found;
    for (const auto& fault : faults.All()) found.emplace_back(fault.what());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "HouseLv.csv:1:3: column Exp is named twice (first in column 2)",
                         "HouseLv.csv:3:5: the row has 5 cells but the header has 4",
                         "HouseLv.csv:2:2: 'x' is not an integer in column Exp",
                         "HouseLv.csv:4:1: 'z' is not an integer in column Level",
                     }));
    // All three rows become records, the ones with faults too; a collecting read does not drop a
    // broken row.
    EXPECT_EQ(table->records.size(), 3u);
}

// One edit that makes two rows of a valid table share a key: the first occurrence of from in the
// file is replaced by to, and loading must then fail with what.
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
    // Throws std::logic_error if the fixture no longer holds the text; the handler below takes
    // only TableError, so the case then fails instead of passing on an unedited table.
    folder.Replace(c.file, c.from, c.to);
    try {
        // Loads the chapter tables as well, which is why cases for Relation.csv and
        // ChapterConfig.csv can go through the game loader.
        LoadingGameConf::Instance().LoadingCsv();
        FAIL() << "the tables loaded";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), c.what);
    }
    // The loaders are singletons and this suite has no TearDown, so they are emptied here for the
    // tests that follow.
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
