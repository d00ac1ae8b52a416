/*
 * Checks how table cells that pack several values into one text are taken apart. The TryFrom
 * functions turn a plain table row into its richer counterpart, or return nothing and, if given a
 * CompoundCellError, fill in the column and the reason. The job, event and task tests feed them
 * single cells; the TableText tests cover the splitting and number reading by themselves. The last
 * test copies a level's fields into chat data, where nothing can fail.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/ChatExtendData.h"
#include "config/EventCfgSon.h"
#include "config/JobConfigSon.h"
#include "config/MainTskCfgSon.h"
#include "config/NormalTskCfgSon.h"
#include "config/TableText.h"

namespace quistel {
namespace {

using Events = std::vector<std::pair<std::int32_t, float>>;
using Rewards = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Copies a map into a vector of pairs in the map's own order, so that comparing two results also
// compares the order of the entries.
template <class Map>
auto Entries(const Map& map) {
    // The value type is taken from entry(0) inside decltype, which is not evaluated, so an empty
    // map is fine. Stripping const and reference gives a type the vector can store.
    std::vector<std::pair<std::int32_t, std::remove_cvref_t<decltype(map.entry(0).second)>>> out;
    for (const auto& [key, value] : map) out.emplace_back(key, value);
    return out;
}

JobConfig Job(std::string req1, std::string req2, std::string events) {
    JobConfig job;
    job.Job_ID = 10011001;
    job.Job_Desc = "文员";
    job.Job_Req1 = std::move(req1);
    job.Job_Req2 = std::move(req2);
    job.Job_Event = std::move(events);
    return job;
}

TEST(JobConfigSon, AddsRequirementsByKind) {
    // A requirement reads kind|amount, where kind 1 adds to IQNeed and kind 2 to EQNeed, whichever
    // of the two columns it stands in.
    const auto son = JobConfigSon::TryFrom(Job("1|20", "2|15", "1|1"));
    ASSERT_TRUE(son.has_value());
    EXPECT_EQ(son->IQNeed, 20);
    EXPECT_EQ(son->EQNeed, 15);
    EXPECT_EQ(son->Job_ID, 10011001);
    EXPECT_EQ(son->Job_Desc, "文员");

    // Both columns name kind 1 here, so the amounts add up: 5 + 7 = 12.
    const auto same = JobConfigSon::TryFrom(Job("1|5", "1|7", "1|1"));
    EXPECT_EQ(same->IQNeed, 12);
    const auto none = JobConfigSon::TryFrom(Job("0", "0", "1|1"));
    EXPECT_EQ(none->IQNeed, 0);
    EXPECT_EQ(none->EQNeed, 0);
}

TEST(JobConfigSon, KeepsCumulativeEventChancesAndDrawsFromThem) {
    // Weights are parts of 10000 and are stored as running sums: 3000 gives 0.3, and 2000 more
    // gives 0.5.
    const auto son = JobConfigSon::TryFrom(Job("0", "0", "5|3000;9|2000"));
    ASSERT_TRUE(son.has_value());
    const auto events = Entries(son->RandomEvtDic);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, 5);
    EXPECT_FLOAT_EQ(events[0].second, 0.3f);
    EXPECT_EQ(events[1].first, 9);
    EXPECT_FLOAT_EQ(events[1].second, 0.5f);

    EXPECT_EQ(son->EventForDraw(0.0f), 5);
    EXPECT_EQ(son->EventForDraw(0.29f), 5);
    // An event's upper bound belongs to the next event, so 0.3 already draws 9. From the last sum,
    // 0.5, upwards nothing happens and the draw returns 0.
    EXPECT_EQ(son->EventForDraw(0.3f), 9);
    EXPECT_EQ(son->EventForDraw(0.7f), 0);
    EXPECT_EQ(son->EventForDraw(1.0f), 0);
}

TEST(JobConfigSon, RepeatedEventKeepsItsPlaceWithTheLaterSum) {
    // The running sum goes 0.1, 0.2, 0.3. Event 5 takes the last of these but stays in front of
    // event 9, where it first appeared.
    const auto son = JobConfigSon::TryFrom(Job("0", "0", "5|1000;9|1000;5|1000"));
    const auto events = Entries(son->RandomEvtDic);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, 5);
    EXPECT_FLOAT_EQ(events[0].second, 0.3f);
}

struct BadJob {
    const char* name;
    JobConfig job;
    const char* field;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's bytes.
void PrintTo(const BadJob& c, std::ostream* out) { *out << c.name; }

class UnreadableJob : public ::testing::TestWithParam<BadJob> {};

TEST_P(UnreadableJob, ReportsTheFieldAndWhy) {
    CompoundCellError error;
    EXPECT_FALSE(JobConfigSon::TryFrom(GetParam().job, &error).has_value());
    EXPECT_EQ(error.field, GetParam().field);
    EXPECT_EQ(error.message, GetParam().message);
}

// An empty requirement is refused because "no requirement" has to be written as 0. Quotes are not
// stripped from event cells, unlike step lists, so the first id is read as a quote followed by 5
// and fails.
INSTANTIATE_TEST_SUITE_P(
    Cells, UnreadableJob,
    ::testing::Values(BadJob{"EmptyRequirement", Job("", "0", "1|1"), "Job_Req1", "'' is neither 0 nor kind|amount"},
                      BadJob{"RequirementAmount", Job("0", "2|lots", "1|1"), "Job_Req2",
                             "'lots' in entry '2|lots' is not an integer"},
                      BadJob{"RequirementKind", Job("IQ|5", "0", "1|1"), "Job_Req1",
                             "'IQ' in entry 'IQ|5' is not an integer"},
                      BadJob{"NoEvents", Job("0", "0", ""), "Job_Event", "the cell holds no id|weight entry"},
                      BadJob{"EventWithoutWeight", Job("0", "0", "5|3000;9"), "Job_Event", "entry '9' has no \"|\""},
                      BadJob{"QuotedEvents", Job("0", "0", "\"5|3000\""), "Job_Event",
                             "'\"5' in entry '\"5|3000\"' is not an integer"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(EventCfgSon, ReadsItsReward) {
    EventCfg event;
    event.Event_ID = 3;
    event.Event_Reward = "30001|2";
    const auto son = EventCfgSon::TryFrom(event);
    ASSERT_TRUE(son.has_value());
    EXPECT_EQ(son->Event_ID, 3);
    EXPECT_EQ(son->RewardId, 30001);
    EXPECT_EQ(son->RewardNum, 2);

    // A reward without a count is an error for an event, while a task's reward list passes over
    // such an entry.
    CompoundCellError error;
    event.Event_Reward = "30001";
    EXPECT_FALSE(EventCfgSon::TryFrom(event, &error).has_value());
    EXPECT_EQ(error.field, "Event_Reward");
}

struct RewardCase {
    const char* name;
    const char* itemId;
    Rewards expected;
};

void PrintTo(const RewardCase& c, std::ostream* out) { *out << c.name; }

class TaskRewards : public ::testing::TestWithParam<RewardCase> {};

// Each cell goes through both task readers, so a change to one that is not made to the other fails
// here.
TEST_P(TaskRewards, ReadTheSameForBothKindsOfTask) {
    NormalTskCfg normal;
    normal.ItemId = GetParam().itemId;
    const auto normalSon = NormalTskCfgSon::TryFrom(normal);
    ASSERT_TRUE(normalSon.has_value());
    EXPECT_EQ(Entries(normalSon->Rewards), GetParam().expected);

    MainTskCfg main;
    main.ItemId = GetParam().itemId;
    const auto mainSon = MainTskCfgSon::TryFrom(main);
    ASSERT_TRUE(mainSon.has_value());
    EXPECT_EQ(Entries(mainSon->Rewards), GetParam().expected);
}

// In 7|1;8|2;7|5 the second 7 overwrites the count of the first but not its place, giving 7 with
// 5, then 8 with 2. An empty cell is valid and means no rewards.
INSTANTIATE_TEST_SUITE_P(
    Cells, TaskRewards,
    ::testing::Values(RewardCase{"SkipsEmptyAndOnePartEntries", "10000|50;;7", {{10000, 50}}},
                      RewardCase{"KeepsOrder", "20002|3;10000|100", {{20002, 3}, {10000, 100}}},
                      RewardCase{"RepeatedItemKeepsFirstPlaceAndLastCount", "7|1;8|2;7|5", {{7, 5}, {8, 2}}},
                      RewardCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

// One bad entry refuses the whole row, even though the entry before it is sound.
TEST(TaskRewards, NonIntegerPartIsReported) {
    NormalTskCfg task;
    task.ItemId = "10000|50;abc|2";
    CompoundCellError error;
    EXPECT_FALSE(NormalTskCfgSon::TryFrom(task, &error).has_value());
    EXPECT_EQ(error.field, "ItemId");
    EXPECT_EQ(error.message, "'abc' in entry 'abc|2' is not an integer");
}

TEST(TableText, SplitKeepsEmptyParts) {
    // There is one part more than there are separators: three bars give four parts, and an empty
    // text gives one empty part rather than none.
    EXPECT_EQ(TableText::Split("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(TableText::Split("", ';'), (std::vector<std::string>{""}));
}

TEST(TableText, StepListsStripQuotesAndNeedASeparator) {
    EXPECT_EQ(TableText::StepList("\"100|200|300\""), (std::vector<std::string>{"100", "200", "300"}));
    // Repeated quotes at both ends go too, which leaves 5| and so a second, empty step.
    EXPECT_EQ(TableText::StepList("\"\"5|\"\""), (std::vector<std::string>{"5", ""}));
    EXPECT_EQ(TableText::StepList("100"), std::nullopt);
    EXPECT_EQ(TableText::StepList(""), std::nullopt);
}

TEST(TableText, ParsesDecimalIntegersOnly) {
    // Blanks around the number and a single sign are accepted. The lowest 32-bit value still fits,
    // while 2147483648 is one above the highest; the twenty-digit number would not fit 64 bits
    // either. A full-width digit is no digit here.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"42", 42},         {" -7\t", -7}, {"+3", 3},  {"-2147483648", INT32_MIN},
        {"2147483648", {}}, {"", {}},      {"+", {}},  {"+-1", {}},
        {"0x10", {}},       {"1 2", {}},   {"１", {}}, {"99999999999999999999", {}}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(TableText::ParseInt32(text), expected) << text;
}

TEST(ChatExtendData, CopiesTheLevelButItsIdAndTitle) {
    GroupConfig level;
    level.Id = 202;
    level.Title = "晚饭";
    level.Belong = 2;
    level.Part = 2;
    level.BgIcon = "bg_room";
    level.StoryId = 20201;
    level.BasicItemId = 10000;
    level.BasicItemNum = 60;
    // Only the fifth item pair is filled, so data copied from another pair would show.
    level.ItemId5 = 40002;
    level.ItemNum5 = 1;
    level.Target = "一起吃饭";
    level.WinDesc = "吃得很香";
    level.LoseDesc = "不欢而散";
    const ChatExtendData data = ChatExtendData::From(level);
    EXPECT_EQ(data.Belong, 2);
    EXPECT_EQ(data.Part, 2);
    EXPECT_EQ(data.BgIcon, "bg_room");
    EXPECT_EQ(data.StoryId, 20201);
    EXPECT_EQ(data.BasicItemNum, 60);
    EXPECT_EQ(data.ItemId5, 40002);
    EXPECT_EQ(data.ItemNum5, 1);
    EXPECT_EQ(data.Target, "一起吃饭");
    EXPECT_EQ(data.LoseDesc, "不欢而散");
}

}  // namespace
}  // namespace quistel
