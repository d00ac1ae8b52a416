/*
 * Damages a sound set of tables in small, exact ways and checks that the content check reports the
 * right class of fault at the right cell. CheckEdited fills a folder from the valid fixture,
 * applies a case's edits, runs CheckContent on it and returns the report, which the tests compare
 * in its printed form. The broken cases all lean on the fixture being free of faults, which a test
 * of its own confirms. The remaining tests cover values that must be accepted, the stop after the
 * first class with faults, the single report of a fault met twice, and the state the check must
 * leave untouched.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/LoadingGameConf.h"
#include "config/TableFolder.h"
#include "engine/ResourceLoader.h"
#include "story/ContentChecker.h"

namespace quistel {
namespace {

// One change to one table file, of a kind chosen by `from`. For example, "1,50,bg_start" to
// "1,5x0,bg_start" spoils one number, while an empty `from` removes the file and leaves `to`
// unused.
struct Edit {
    std::string file;
    std::string from;  // empty: the file is removed; kWholeFile: the file's text becomes `to`
    // May be empty, which cuts `from` out; the PositionalConstant case drops two rows of
    // Global_Const.csv this way.
    std::string to;
};

// Must stay defined above kBrokenCases: objects in one source file are initialized in the order of
// their definitions, and that array copies this string into its edits. It counts only when it is
// the whole of `from`, so a longer text containing a star would still be replaced as usual.
const std::string kWholeFile = "*";

// The name becomes part of a GoogleTest test name, so it must be unique and made of letters and
// digits, without spaces or dashes.
struct BrokenCase {
    const char* name;
    // Applied in order, each on the result of the one before. Some faults need two: the visitors'
    // weights add up to 0 only once both non-zero weights are gone, and renumbering the first
    // chapter to 3 must take its level in GroupConfig.csv along, or that level would name a
    // missing chapter as well. In ChoiceLoopLeavesNoWayOut both choices have to be turned back,
    // since one option that still led to an end line would be a way out.
    std::vector<Edit> edits;
    // The title of the first class of checks that found a fault: "table format", "compound cell"
    // or "cross-table". An edit meant for a cross-table fault must therefore leave the tables
    // readable, or the check stops before it gets there.
    const char* failedClass;
    // Further lines are allowed beside it, because one edit can break more than one rule.
    const char* fault;  // one printed line the report must hold
};

// Keeps failure output to the case's name, which is enough to find its edits in the table below.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// Serves both as the text under test and as the message of a failed expectation, so a failure
// shows what the check really said.
std::string Printed(const ContentReport& report) {
    std::ostringstream out;
    report.Print(out);
    return out.str();
}

// Each call starts from a new folder, so edits never add up across cases. The report is returned
// by value and outlives the folder, whose files are needed only while CheckContent runs.
ContentReport CheckEdited(const std::vector<Edit>& edits) {
    test::TableFolder folder("valid");
    for (const auto& edit : edits) {
        // Both special markers are tested before the plain replacement; otherwise an empty text or
        // a star would be searched for in the table.
        if (edit.from.empty())
            folder.Remove(edit.file);
        else if (edit.from == kWholeFile)
            folder.Write(edit.file, edit.to);
        else
            folder.Replace(edit.file, edit.from, edit.to);
    }
    return CheckContent(folder.Dir());
}

// If this fails, look here first: a fault already in the fixture can hide a broken case's own
// fault by stopping the check at an earlier class. This test reads the fixture in place, without
// the editing folder.
TEST(ContentChecker, FindsNoFaultInTheSoundFixture) {
    const ContentReport report = CheckContent(std::filesystem::path(QUISTEL_TEST_FIXTURES) / "tables" / "valid");
    EXPECT_TRUE(report.Ok()) << Printed(report);
    // An empty class title stands for a check that found nothing.
    EXPECT_EQ(report.failedClass, "");
    EXPECT_EQ(Printed(report), "content check passed\n");
}

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsReportedAtItsCell) {
    const BrokenCase& c = GetParam();
    const ContentReport report = CheckEdited(c.edits);
    const std::string printed = Printed(report);
    EXPECT_EQ(report.failedClass, c.failedClass) << printed;
    // The added line break makes the expected text run to the end of its printed line. Without it,
    // an expected text that is only the beginning of a longer message would pass too.
    EXPECT_NE(printed.find(std::string(c.fault) + "\n"), std::string::npos) << printed;
}

const BrokenCase kBrokenCases[] = {
    // Everything the table reader refuses.
    {"MissingTable", {{"Item.csv", "", ""}}, "table format", "Item.csv: the table is missing"},
    {"NonInteger",
     {{"HouseLv.csv", "1,50,bg_start", "1,5x0,bg_start"}},
     "table format",
     "HouseLv.csv:3:2: '5x0' is not an integer in column Exp"},
    {"MissingColumn",
     {{"Guide.csv", ",Force,", ",Forced,"}},
     "table format",
     "Guide.csv:1:9: the header has no column Force"},
    {"RepeatedLineId",
     {{"StoryConfig.csv", "\n20107,", "\n20106,"}},
     "table format",
     "StoryConfig.csv:15:1: id 20106 is already used on line 14"},
    {"RepeatedGuideIdOfDecorations",
     {{"SmallFurniture.csv", "暖黄色的台灯。,301", "暖黄色的台灯。,101"}},
     "table format",
     "SmallFurniture.csv:3:4: GuideId 101 is already used on line 2"},
    {"RepeatedNormalSuiteId",
     {{"NormalFurniture.csv", "201,木电视柜", "101,木电视柜"}},
     "table format",
     "NormalFurniture.csv:4:1: Id 101 is already used on line 2"},
    {"RepeatedNeedPoint",
     {{"Relation.csv", "3,知己,8", "3,知己,3"}},
     "table format",
     "Relation.csv:4:3: NeedPoint 3 is already used on line 3"},
    {"RepeatedChapterId",
     {{"ChapterConfig.csv", "102,加班夜", "101,加班夜"}},
     "table format",
     "ChapterConfig.csv:5:1: Id 101 is already used on line 4"},
    {"TableNotInUtf8",
     {{"Item.csv", "金币", "\xBD\xF0\xB1\xD2"}},
     "table format",
     "Item.csv:2:3: the text is not UTF-8 (byte 0xBD at byte 1 of the cell); save the table as UTF-8"},

    // Cells of more than one value.
    {"JobRequirement",
     {{"job.csv", "17280,1|5,", "17280,1|x,"}},
     "compound cell",
     "job.csv:3:8: column Job_Req1: 'x' in entry '1|x' is not an integer"},
    {"JobRequirementWithoutKind",
     {{"job.csv", "34560,1|10,2|5,", "34560,1|10,5,"}},
     "compound cell",
     "job.csv:4:9: column Job_Req2: '5' is neither 0 nor kind|amount"},
    {"JobWithoutEvents",
     {{"job.csv", "0,0,1|2000\n", "0,0,\n"}},
     "compound cell",
     "job.csv:3:11: column Job_Event: the cell holds no id|weight entry"},
    {"JobEventsWithTrailingSeparator",
     {{"job.csv", "2|1000;1|1000", "2|1000;1|1000;"}},
     "compound cell",
     "job.csv:4:11: column Job_Event: entry '' has no \"|\""},
    {"EventReward",
     {{"event.csv", "10000|200", "10000"}},
     "compound cell",
     "event.csv:2:4: column Event_Reward: entry '10000' has no \"|\""},
    {"TaskReward",
     {{"MainTask.csv", "10000|300", "10000|3x0"}},
     "compound cell",
     "MainTask.csv:3:4: column ItemId: '3x0' in entry '10000|3x0' is not an integer"},
    {"StepCounts",
     {{"NormalFurniture.csv", "\"70|80|90\"", "\"70|80\""}},
     "compound cell",
     "NormalFurniture.csv:3:12: UpLevel lists 3 steps but BuffValue lists 2"},
    {"ChainComingBack",
     {{"NormalFurniture.csv", "102,真皮沙发,ptjj_sofa_2,,0,", "102,真皮沙发,ptjj_sofa_2,,101,"}},
     "cross-table",
     "NormalFurniture.csv:3:5: the chain of the slot Sofa comes back to record 101"},
    {"FlatCannotGrow",
     {{"HouseLv.csv", "2,100,bg_level3", "2,900,bg_level3"}},
     "cross-table",
     "HouseLv.csv:4:2: the furniture open up to flat level 2 gives 160 experience in all, but reaching level 3 "
     "takes 950: no player gets past level 2"},
    {"StepPrice",
     {{"NormalFurniture.csv", "100|150", "100|1.5"}},
     "compound cell",
     "NormalFurniture.csv:4:7: column UpLevel: step '1.5' is not an integer"},
    {"StepsOnOneSide",
     {{"NormalFurniture.csv", "120|180,10,3,书桌,1001,40|50", "120|180,10,3,书桌,1001,40"}},
     "compound cell",
     "NormalFurniture.csv:5:12: UpLevel lists 2 steps but BuffValue lists none"},

    // References between tables and the rows the game relies on.
    {"ChatTarget",
     {{"StoryConfig.csv", "一起喝杯茶吧？,,20104", "一起喝杯茶吧？,,20199"}},
     "cross-table",
     "StoryConfig.csv:11:7: To1 20199 names no chat line"},
    {"OptionTarget",
     {{"StoryConfig.csv", "我更想聊聊工作。,20106,20107", "我更想聊聊工作。,20106,20190"}},
     "cross-table",
     "StoryConfig.csv:12:8: To2 20190 names no chat line"},
    {"ChatLoop",
     {{"StoryConfig.csv", "一起喝杯茶吧？,,20104", "一起喝杯茶吧？,,20103"}},
     "cross-table",
     "StoryConfig.csv:11:1: level 2-1 (GroupConfig Id 201): from line 20103 the chat never reaches an end line but "
     "keeps coming back to line 20103"},
    {"ChoiceLoopLeavesNoWayOut",
     {{"StoryConfig.csv", "你好呀！,走开。,20103,20105", "你好呀！,走开。,20103,20101"},
      {"StoryConfig.csv", "好啊。,我更想聊聊工作。,20106,20107", "好啊。,我更想聊聊工作。,20101,20102"}},
     "cross-table",
     "StoryConfig.csv:9:1: level 2-1 (GroupConfig Id 201): from line 20101 the chat never reaches an end line but "
     "keeps coming back to line 20101"},
    {"ChoiceWithoutOptions",
     {{"StoryConfig.csv", "好啊。,我更想聊聊工作。,20106", ",,20106"}},
     "cross-table",
     "StoryConfig.csv:12:5: the choice has no option text"},
    {"UnknownLineKind",
     {{"StoryConfig.csv", "林晓雨,2,她不理你了。,,-1", "林晓雨,5,她不理你了。,,-1"}},
     "cross-table",
     "StoryConfig.csv:6:4: Event 5 is not a line (0), a choice (1) or an end (2)"},
    {"EndWithoutOutcome",
     {{"StoryConfig.csv", "你们聊得很开心。,,1,", "你们聊得很开心。,,3,"}},
     "cross-table",
     "StoryConfig.csv:7:7: end line outcome 3 is not -1 (failed), 1 (EQ pass) or 2 (IQ pass)"},
    // Brackets that would show a line meant as narration as speech.
    {"NarrationNeverClosed",
     {{"StoryConfig.csv", "0,你好！,,10102", "0,（推开门,,10102"}},
     "cross-table",
     "StoryConfig.csv:2:5: Msg1 of line 10101: \"（\" at character 1 is never closed"},
    {"BracketClosingNothing",
     {{"StoryConfig.csv", "你们聊得很开心。,,1,", "你们聊得很开心。）,,1,"}},
     "cross-table",
     "StoryConfig.csv:7:5: Msg1 of line 10106: \"）\" at character 9 closes no bracket"},
    {"NestedBrackets",
     {{"StoryConfig.csv", "你好呀！,走开。,10103", "你好呀！,（转身（小声）走开）,10103"}},
     "cross-table",
     "StoryConfig.csv:3:6: Msg2 of line 10102: \"（\" at character 4 opens inside the brackets "
     "opened at character 1; brackets do not nest"},
    {"EmptyBrackets",
     {{"StoryConfig.csv", "一起喝杯茶吧？", "一起喝杯茶吧（）"}},
     "cross-table",
     "StoryConfig.csv:4:5: Msg1 of line 10103: the brackets at character 7 hold nothing"},
    {"NarrationInTwoRuns",
     {{"StoryConfig.csv", "她不理你了。", "（她转过身）（不再理你）"}},
     "cross-table",
     "StoryConfig.csv:6:5: Msg1 of line 10105: the text is 2 bracketed runs, which shows as "
     "speech; narration is one run"},
    {"NarrationInHalfWidthBrackets",
     {{"StoryConfig.csv", "你们讨论了很久。", "(你们讨论了很久)"}},
     "cross-table",
     "StoryConfig.csv:8:5: Msg1 of line 10107: the text is wrapped in half-width \"(\" \")\", "
     "which shows as speech; narration takes the full-width \"（\" \"）\""},
    {"LevelStart",
     {{"GroupConfig.csv", "bg_room,20201,", "bg_room,20299,"}},
     "cross-table",
     "GroupConfig.csv:5:6: StoryId 20299 names no chat line"},
    {"LevelReward",
     {{"GroupConfig.csv", "10000,50,40001", "10000,50,49999"}},
     "cross-table",
     "GroupConfig.csv:2:9: ItemId1 49999 names no item of Item.csv"},
    {"LevelChapter",
     {{"GroupConfig.csv", "10201,102,", "10201,103,"}},
     "cross-table",
     "GroupConfig.csv:6:2: Belong 103 names no chapter"},
    {"LevelGap",
     {{"GroupConfig.csv", "202,2,2,", "202,2,3,"}},
     "cross-table",
     "GroupConfig.csv:5:3: level 2 of chapter 2 in table order has Part 3"},
    {"ChapterWithoutLevels",
     {{"GroupConfig.csv", "10201,102,1,", "10201,101,2,"}},
     "cross-table",
     "ChapterConfig.csv:5:1: chapter 102 has no level in GroupConfig.csv"},
    {"FirstChapter",
     {{"ChapterConfig.csv", "1,搬家,", "3,搬家,"}, {"GroupConfig.csv", "101,1,1,", "101,3,1,"}},
     "cross-table",
     "ChapterConfig.csv: the first chapter 1 is missing"},
    {"CharacterChapter",
     {{"NpcConfig.csv", "20002,20,102,", "20002,20,105,"}},
     "cross-table",
     "NpcConfig.csv:3:7: FbId 105 names no chapter of ChapterConfig.csv"},
    {"SideChapterWithoutCharacter",
     {{"NpcConfig.csv", "20002,20,102,", "20002,20,101,"}},
     "cross-table",
     "ChapterConfig.csv:5:7: side chapter 102 belongs to no character (no FbId in NpcConfig.csv)"},
    {"CharacterFragments",
     {{"NpcConfig.csv", "20002,20,", "29999,20,"}},
     "cross-table",
     "NpcConfig.csv:3:5: CallreqItem 29999 names no item of Item.csv"},
    {"MainTaskChapter",
     {{"MainTask.csv", "2,2,6,", "2,7,6,"}},
     "cross-table",
     "MainTask.csv:3:2: CheckPoint 7 names no chapter"},
    {"NextJob",
     {{"job.csv", "10011001,10011002,", "10011001,10011009,"}},
     "cross-table",
     "job.csv:3:2: Next_ID 10011009 names no job"},
    {"StartingJob",
     {{"job.csv", "10001000,", "10001001,"}},
     "cross-table",
     "job.csv: the starting job 10001000 is missing"},
    {"JobEvent",
     {{"job.csv", "2|1000;1|1000", "2|1000;9|1000"}},
     "cross-table",
     "job.csv:4:11: event 9 is not in event.csv"},
    {"EventRewardItem",
     {{"event.csv", "30001|2", "39999|2"}},
     "cross-table",
     "event.csv:3:4: reward item 39999 is not in Item.csv"},
    {"NextJobOfAnotherCareer",
     {{"job.csv", "10011002,0,2,文员", "10011002,0,2,秘书"}},
     "cross-table",
     "job.csv:3:2: Next_ID 10011002 is a job of 秘书, not of 文员"},
    {"CareerWithoutFirstJob",
     {{"job.csv", "10011001,10011002,1,文员,1,", "10011001,10011002,1,文员,2,"}},
     "cross-table",
     "job.csv: career 文员 has no first job (Job_LV 1): its card could never be shown or unlocked"},
    {"FirstJobAskingExperience",
     {{"job.csv", "1|5,0,0,", "1|5,0,50,"}},
     "cross-table",
     "job.csv:3:10: the first job of 文员 asks Job_Req_Exp 50: the career would never unlock"},
    {"TwoFirstJobsOfOneCareer",
     {{"job.csv", "10011002,0,2,文员,2,", "10011002,0,2,文员,1,"}},
     "cross-table",
     "job.csv:4:5: 文员 has its first job (Job_LV 1) in 10011001 already"},
    {"PromotionWithoutExperience",
     {{"job.csv", "2|5,100,", "2|5,0,"}},
     "cross-table",
     "job.csv:3:10: Job_Req_Exp 0 does not stay below the next job's 0 (10011002): the promotion would come at once"},
    {"EventRewardCount",
     {{"event.csv", "30001|2", "30001|0"}},
     "cross-table",
     "event.csv:3:4: the reward's count 0 is not above 0"},
    {"EventVideoKind",
     {{"event.csv", "10000|200,0,1,", "10000|200,0,3,"}},
     "cross-table",
     "event.csv:2:6: AD_Support 3 is none of 0 (take), 1 (take or video), 2 (video)"},
    {"NextTask",
     {{"NormalTask.csv", "2,0,通过", "2,5,通过"}},
     "cross-table",
     "NormalTask.csv:3:2: NextId 5 names no task"},
    {"TaskKind",
     {{"NormalTask.csv", "通过一个关卡,4,", "通过一个关卡,10,"}},
     "cross-table",
     "NormalTask.csv:3:4: TaskType 10 is no kind of task (1 to 9)"},
    {"TaskRewardItem",
     {{"NormalTask.csv", "30001|1", "39999|1"}},
     "cross-table",
     "NormalTask.csv:2:7: reward item 39999 is not in Item.csv"},
    {"NextGuideStep", {{"Guide.csv", "1,2,", "1,3,"}}, "cross-table", "Guide.csv:2:2: NextId 3 names no guide step"},
    {"NextNormalSuite",
     {{"NormalFurniture.csv", "ptjj_sofa_1,,102,", "ptjj_sofa_1,,109,"}},
     "cross-table",
     "NormalFurniture.csv:2:5: NextId 109 names no NormalFurniture record"},
    {"SlotStart",
     {{"NormalFurniture.csv", "1001,滚筒洗衣机", "1002,滚筒洗衣机"}},
     "cross-table",
     "NormalFurniture.csv: the first record 1001 of the slot Washer is missing"},
    {"RecordWithoutStepsBeforeAnother",
     {{"NormalFurniture.csv", "100|200,10,1,沙发,1001,50|60", "100,10,1,沙发,1001,50"}},
     "cross-table",
     "NormalFurniture.csv:2:7: a record without steps must be the last of its chain, but NextId is 102"},
    {"NextSpecialSuite",
     {{"SpecialFurniture.csv", "jzjj_workdesk_1,,1102,", "jzjj_workdesk_1,,1109,"}},
     "cross-table",
     "SpecialFurniture.csv:2:6: NextId 1109 names no SpecialFurniture record"},
    {"SpecialFragments",
     {{"SpecialFurniture.csv", ",0,30002,10,", ",0,39999,10,"}},
     "cross-table",
     "SpecialFurniture.csv:4:7: CallreqItem 39999 names no item of Item.csv"},
    {"DecoratedRecord",
     {{"SmallFurniture.csv", "暖黄色的台灯。,301", "暖黄色的台灯。,309"}},
     "cross-table",
     "SmallFurniture.csv:3:4: GuideId 309 names no NormalFurniture record"},
    {"SharedDecorationBuff",
     {{"SmallFurniture.csv", "xwj_lamp,3001", "xwj_lamp,2000"}},
     "cross-table",
     "SmallFurniture.csv:3:7: BuffId 2000 is already used on line 2"},
    {"DecorationItemWithoutDecoration",
     {{"Item.csv", "40002,1,", "40003,1,"}},
     "cross-table",
     "Item.csv:11:2: decoration item 40003 has no row in SmallFurniture.csv"},
    {"PositionalConstant",
     {{"Global_Const.csv", "Theatre_Interval,20\nFast_Offline_Open_Level,3\n", ""}},
     "cross-table",
     "Global_Const.csv: row 13 (the seconds between amphitheater visitors) is missing"},
    {"EmptyPositionalConstant",
     {{"Global_Const.csv", "Start_Gold,500", "Start_Gold,"}},
     "cross-table",
     "Global_Const.csv:11:2: Start_Gold (the starting gold) has no value"},
    {"EmptyConstant",
     {{"Global_Const.csv", "Max_Vitality,10", "Max_Vitality,"}},
     "cross-table",
     "Global_Const.csv:8:2: Max_Vitality (the stamina cap) has no value"},
    {"PositionalConstantUnderAnotherKey",
     {{"Global_Const.csv", "Start_Gold,500", "Gold,500"}},
     "cross-table",
     "Global_Const.csv:11:1: row 9 is read as the starting gold, so its key must be Start_Gold, not 'Gold'"},
    {"ConstantKeyTwice",
     {{"Global_Const.csv", "Theatre_Interval,20\n", "Theatre_Interval,20\nMax_Vitality,12\n"}},
     "cross-table",
     "Global_Const.csv:16:1: key Max_Vitality is already used on line 8"},
    {"StaminaCapBelowOne",
     {{"Global_Const.csv", "Max_Vitality,10", "Max_Vitality,-10"}},
     "cross-table",
     "Global_Const.csv:8:2: Max_Vitality is -10, but the stamina cap must lie between 1 and 999"},
    {"StartingGoldBelowZero",
     {{"Global_Const.csv", "Start_Gold,500", "Start_Gold,-2147483648"}},
     "cross-table",
     "Global_Const.csv:11:2: Start_Gold is -2147483648, but the starting gold must lie between 0 and 1000000000"},
    {"NoRefill",
     {{"Global_Const.csv", "Vitality_Recover_Rate,300", "Vitality_Recover_Rate,0"}},
     "cross-table",
     "Global_Const.csv:9:2: Vitality_Recover_Rate is 0, but the seconds per regenerated stamina point must lie "
     "between 1 and 86400"},
    {"StaminaCapWithoutRow",
     {{"Global_Const.csv", "Max_Vitality,10", "Max_Vitalty,10"}},
     "cross-table",
     "Global_Const.csv: Max_Vitality has no row, so the game would take its own 0, but the stamina cap must lie "
     "between 1 and 999"},
    {"HourOfOtherLength",
     {{"Global_Const.csv", "Theatre_Interval,20\n", "Theatre_Interval,20\nHourToSec,60\n"}},
     "cross-table",
     "Global_Const.csv:16:2: HourToSec is 60, but the seconds in an hour must be 3600"},
    {"CloudSwitchNeitherOnNorOff",
     {{"Global_Const.csv", "Theatre_Interval,20\n", "Theatre_Interval,20\nIS_CLOUD_ARCHIVE,2\n"}},
     "cross-table",
     "Global_Const.csv:16:2: IS_CLOUD_ARCHIVE is 2, but the cloud save switch (0 off, 1 on) must lie between 0 and 1"},
    {"ConstantsWithOnlyAHeader",
     {{"Global_Const.csv", kWholeFile, "STR_key,Value\n"}},
     "cross-table",
     "Global_Const.csv:2:1: the table has no rows, but the game needs its tuning constants"},
    {"FlatLevelsWithOnlyAHeader",
     {{"HouseLv.csv", kWholeFile, "Level,Exp,Sceneup\n"}},
     "cross-table",
     "HouseLv.csv:2:1: the table has no rows, but the game needs the flat's levels"},
    {"RelationsWithOnlyAHeader",
     {{"Relation.csv", kWholeFile, "Lv,LvName,NeedPoint\n\n"}},
     "cross-table",
     "Relation.csv:2:1: the table has no rows, but the game needs the relationship titles"},
    {"TasksWithOnlyAHeader",
     {{"NormalTask.csv", kWholeFile, "Id,NextId,Desc,TaskType,ConditionId,ConditionNum,ItemId,GoldFactor\n"}},
     "cross-table",
     "NormalTask.csv:2:1: the table has no rows, but the game needs the task chain"},
    {"FlatLevelOutOfPlace",
     {{"HouseLv.csv", "2,100", "3,100"}},
     "cross-table",
     "HouseLv.csv:4:1: the row at position 2 is read for level 2 but says level 3"},
    {"VisitorsWithoutWeight",
     {{"TheatreConfig.csv", "30,10", "30,0"}, {"TheatreConfig.csv", "0,0,30", "0,0,0"}},
     "cross-table",
     "TheatreConfig.csv: the visitors' weights add up to 0, so no visitor can be drawn"},
    {"RelationsOutOfOrder",
     {{"Relation.csv", "2,朋友,3", "2,朋友,9"}},
     "cross-table",
     "Relation.csv:4:3: NeedPoint 8 does not rise above 9"},
};

// Makes one test of each entry, named after it, so a new fault needs only a new entry in the
// array.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenContent, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Chapter goals, characters, decorations and job events are parts the game can go without.
TEST(ContentChecker, AcceptsOptionalTablesWithOnlyAHeader) {
    test::TableFolder folder("valid");
    // The header is taken from the fixture, so it follows the fixture's columns when they change.
    // It is cut before its line break, which the next line adds again, leaving a table with a
    // header and no rows. The same shape is a fault for NormalTask.csv, whose task chain the game
    // needs.
    const std::string mainTaskHeader = folder.Read("MainTask.csv").substr(0, folder.Read("MainTask.csv").find('\n'));
    folder.Write("MainTask.csv", mainTaskHeader + "\n");
    const ContentReport report = CheckContent(folder.Dir());
    EXPECT_TRUE(report.Ok()) << Printed(report);
}

// Values a designer may well choose, which the game plays on as meant.
TEST(ContentChecker, AcceptsSaneConstants) {
    // The second case renames the key instead of dropping the row, because rows 9 and 13 of this
    // table are read by position and a dropped row would move up those below it. The renamed row
    // still fills its place but no longer sets the level.
    const struct {
        const char* name;
        Edit edit;
    } cases[] = {
        // The player starts above level 0, so job events come from the first work tick.
        {"JobEventsFromTheStart", {"Global_Const.csv", "Event_Open_Level,2", "Event_Open_Level,0"}},
        // Without a row the game keeps its own 0, the same.
        {"JobEventsWithoutARow", {"Global_Const.csv", "Event_Open_Level,2", "Note,2"}},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, and its name goes into the message because the loop runs
        // inside a single test. EXPECT lets the later cases run after a failure.
        const ContentReport report = CheckEdited({c.edit});
        EXPECT_TRUE(report.Ok()) << c.name << "\n" << Printed(report);
    }
}

TEST(ContentChecker, StopsAfterTheFirstClassWithFaultsAndReportsAllOfIt) {
    // The first two edits put a word where a number belongs, which is a table format fault. The
    // third names a job that does not exist, a cross-table fault that the NextJob case shows being
    // reported when it stands alone; here it must not appear.
    const ContentReport report = CheckEdited({
        {"HouseLv.csv", "1,50,bg_start", "1,5x0,bg_start"},
        {"TheatreConfig.csv", "2,遛狗阿姨,2,", "2,遛狗阿姨,two,"},
        {"job.csv", "10011001,10011002,", "10011001,10011009,"},
    });
    EXPECT_EQ(report.failedClass, "table format");
    // Comparing the whole text also fixes the order of the two faults and the closing count, which
    // covers only the class that failed.
    EXPECT_EQ(Printed(report),
              "HouseLv.csv:3:2: '5x0' is not an integer in column Exp\n"
              "TheatreConfig.csv:3:3: 'two' is not an integer in column Type\n"
              "2 faults in the table format checks\n");
}

TEST(ContentChecker, ReportsAFaultOfATableReadTwoWaysOnce) {
    // The edit turns the 10 after the item id 30002 into a word. The table is read in two ways and
    // both stumble over this one cell, yet a designer should see one fault to mend.
    const ContentReport report = CheckEdited({{"SpecialFurniture.csv", ",0,30002,10,", ",0,30002,ten,"}});
    // ASSERT ends the test on a wrong count, since the lines below index the first fault.
    ASSERT_EQ(report.faults.size(), 1u) << Printed(report);
    EXPECT_EQ(report.faults[0].line, 4);
    EXPECT_EQ(report.faults[0].column, 8);
}

// The check has to read a folder of its own choosing, yet a caller that already has tables in use
// must find the loader's folder and the shared configuration unchanged.
TEST(ContentChecker, LeavesTheTableGroupAndTheLoadedTablesAsTheyWere) {
    const auto before = ResourceLoader::Get().GroupDir("textasset");
    // Empties the shared tables first, as an earlier test may have filled them and the last
    // expectation would then say nothing about the check.
    LoadingGameConf::Reset();
    // The report is ignored on purpose; only what the call leaves behind matters here.
    CheckContent(std::filesystem::path(QUISTEL_TEST_FIXTURES) / "tables" / "valid");
    EXPECT_EQ(ResourceLoader::Get().GroupDir("textasset"), before);
    // The fixture does hold furniture records, so an empty dictionary shows that the check kept
    // what it read out of the shared instance.
    EXPECT_TRUE(LoadingGameConf::Instance().normalSuiteDict.empty());
}

}  // namespace
}  // namespace quistel
