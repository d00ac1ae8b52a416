/*
 * Checks that a missing, unnamed or non-PNG furniture picture is reported at the table cell that
 * names it. A PictureCase describes at most one change to a complete set of three tables and their
 * pictures. PictureFixture writes that set to temporary folders with the change applied; its
 * Faults method then loads the tables, runs FurniturePictureRules and prints the findings for
 * comparison with the case. The unchanged set must give no fault, so a reported one comes from the
 * change.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ContentTables.h"
#include "config/FurniturePictureRules.h"
#include "config/TableFolder.h"
#include "engine/ResourceLoader.h"
#include "support/TestEnvironment.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

const char kNormal[] =
    "Id,Name,Icon,MainIcon,NextId,SceneValue,UpLevel,Exp,Type,TypeName,BuffID,BuffValue\n"
    "101,旧沙发,ptjj_sofa_1,ptjj_sofa_1_big,102,1,0|200,6,1,沙发,1001,0|80\n"
    "102,新沙发,ptjj_sofa_2,ptjj_sofa_2_big,0,6,300|400,14,1,沙发,1001,150|190\n";
// The Desc column moves Icon and MainIcon to cells 4 and 5 here.
const char kSpecial[] =
    "Id,Name,Desc,Icon,MainIcon,NextId,CallreqItem,CallreqItemCount,UpLevelItem,UpLevelVount,Exp,BuffId,"
    "BuffValue,BuffDesc,Type,TypeName\n"
    "1101,工作台,结实的工作台。,jzjj_workdesk_1,jzjj_workdesk_1_big,0,30001,10,30001,0,0,1001,100,每天多赚100金币,11,"
    "工作台\n";
// MainIcon comes before Icon in this table, in cells 5 and 6.
const char kDecorations[] =
    "Id,Name,Desc,GuideId,MainIcon,Icon,BuffId,BuffValue,BuffDesc\n"
    "40001,抱枕,软软的抱枕。,101,xwj_pillow_big,xwj_pillow,3002,800,沙发升级价格降低8%\n";

// The picture files the three tables above name, each in its group.
const std::vector<std::string> kPictures = {
    "ptjj/ptjj_sofa_1",         "ptjj/ptjj_sofa_1_big",         "ptjj/ptjj_sofa_2",
    "ptjj/ptjj_sofa_2_big",     "jzjj/jzjj_workdesk_1",         "jzjj/jzjj_workdesk_1_big",
    "xiaowujian/xwj_pillow",    "xiaowujian/xwj_pillow_big"};

// This is the eight-byte PNG signature. The fixture puts plain text after it and the pictures
// still have to pass, so these cases hold only while the check does not decode the whole picture.
const char kPngHead[] = "\x89PNG\r\n\x1a\n";

struct PictureCase {
    const char* name;
    std::string table;          // a table of the fixture whose text is edited, or empty
    std::string from, to;       // the edit of that table
    std::string removed;        // a picture of the fixture left out, or empty
    std::string foreign;        // a picture of the fixture written with text that is no PNG
    // Expected faults in the order they are reported, each as file:line:column: message; empty
    // when nothing should be reported.
    std::vector<std::string> faults;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

// The three furniture tables and their pictures, each in a folder of its own, edited by one case.
class PictureFixture {
public:
    explicit PictureFixture(const PictureCase& c) : root_(test::MakeTempDir("quistel-pictures")) {
        tables_.Write("NormalFurniture.csv", kNormal);
        tables_.Write("SpecialFurniture.csv", kSpecial);
        tables_.Write("SmallFurniture.csv", kDecorations);
        // The edit works on the file just written, so it has to follow the three writes.
        if (!c.table.empty()) tables_.Replace(c.table, c.from, c.to);
        for (const auto& picture : kPictures) {
            if (picture == c.removed) continue;
            const fs::path file = root_ / (picture + ".png");
            fs::create_directories(file.parent_path());
            // Binary mode keeps the line breaks inside the signature unchanged on platforms that
            // translate them. The foreign text begins like a Git LFS pointer, which can stand
            // under a picture's name when the real content was not fetched.
            std::ofstream(file, std::ios::binary) << (picture == c.foreign ? "version https://git-lfs" : kPngHead)
                                                  << "rest of the picture";
        }
        pictures_.SetRoot(root_);
    }
    ~PictureFixture() {
        // Passing an error code keeps a failed removal from throwing out of the destructor, which
        // would end the test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would share root_, and the first of the two to be destroyed would delete the pictures
    // of the other.
    PictureFixture(const PictureFixture&) = delete;
    PictureFixture& operator=(const PictureFixture&) = delete;

    std::vector<std::string> Faults() const {
        // Faults met while loading go into a list of their own and stay out of the result, which
        // holds only what the picture check finds.
        auto loading = TableFaults::Collecting();
        const ContentTables tables = ContentTables::Load(loading);
        ContentFaultList faults;
        FurniturePictureRules::Check(tables, pictures_, faults);
        std::vector<std::string> printed;
        for (const auto& f : faults.Faults()) printed.push_back(TableError::Format(f.file, f.line, f.column, f.message));
        return printed;
    }

private:
    test::TableFolder tables_;
    fs::path root_;
    ResourceLoader pictures_;
};

class FurniturePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FurniturePictures, AreReportedAtTheCellThatNamesThem) {
    const PictureCase& c = GetParam();
    EXPECT_EQ(PictureFixture(c).Faults(), c.faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FurniturePictures,
    ::testing::Values(
        PictureCase{"EveryPictureThere", "", "", "", "", "", {}},
        PictureCase{"CellPictureMissing",
                    "",
                    "",
                    "",
                    "ptjj/ptjj_sofa_2",
                    "",
                    {"NormalFurniture.csv:3:3: Icon \"ptjj_sofa_2\" has no picture in the group \"ptjj\""}},
        PictureCase{"FlatPictureOfASpecialPieceMissing",
                    "",
                    "",
                    "",
                    "jzjj/jzjj_workdesk_1_big",
                    "",
                    {"SpecialFurniture.csv:2:5: MainIcon \"jzjj_workdesk_1_big\" has no picture in the group \"jzjj\""}},
        PictureCase{"DecorationOnItsFurnitureMissing",
                    "",
                    "",
                    "",
                    "xiaowujian/xwj_pillow_big",
                    "",
                    {"SmallFurniture.csv:2:5: MainIcon \"xwj_pillow_big\" has no picture in the group \"xiaowujian\""}},
        // A picture of the other furniture group is not found for this one.
        PictureCase{"PictureOnlyInAnotherGroup",
                    "NormalFurniture.csv",
                    "ptjj_sofa_1,",
                    "jzjj_workdesk_1,",
                    "",
                    "",
                    {"NormalFurniture.csv:2:3: Icon \"jzjj_workdesk_1\" has no picture in the group \"ptjj\""}},
        PictureCase{"EmptyCell",
                    "NormalFurniture.csv",
                    ",ptjj_sofa_2_big,",
                    ",,",
                    "",
                    "",
                    {"NormalFurniture.csv:3:4: MainIcon names no picture"}},
        PictureCase{"FileThatIsNoPicture",
                    "",
                    "",
                    "",
                    "",
                    "ptjj/ptjj_sofa_1",
                    {"NormalFurniture.csv:2:3: Icon \"ptjj_sofa_1\": ptjj_sofa_1.png is not a PNG picture"}},
        // A name reaching out of its group's folder finds nothing, even where the file exists.
        PictureCase{"NameLeavingTheGroup",
                    "SpecialFurniture.csv",
                    "jzjj_workdesk_1,",
                    "../ptjj/ptjj_sofa_1,",
                    "",
                    "",
                    {"SpecialFurniture.csv:2:4: Icon \"../ptjj/ptjj_sofa_1\" has no picture in the group \"jzjj\""}}));

}  // namespace
}  // namespace quistel
