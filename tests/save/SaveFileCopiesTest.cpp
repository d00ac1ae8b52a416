/*
 * Checks how SaveFileCopies::Keep thins out the copies beside a save. Each case sets the clock,
 * makes one copy after another with a distinct text, and then compares what is left in the folder
 * with the last kKeptPerKind texts made. Files with similar names must come through unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "save/SaveFileCopies.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

constexpr std::int64_t kJune2026 = 1'781'000'000;
constexpr std::int64_t kYear = 365 * 24 * 3600;

// A set makes the comparison independent of the order in which the folder is listed. Equal texts
// would merge into one, so the test gives every copy its own.
std::set<std::string> Texts(const std::vector<std::filesystem::path>& files) {
    std::set<std::string> texts;
    for (const auto& file : files) texts.insert(test::ReadBytes(file));
    return texts;
}

TEST(SaveFileCopiesTest, OnlyTheNewestCopiesOfAKindStayAndNothingElseIsTouched) {
    constexpr int kKept = SaveFileCopies::kKeptPerKind;
    struct Case {
        const char* name;
        // The clock at each copy made, in order.
        std::vector<std::int64_t> times;
    };
    // The first two lists have three copies too many, the third has one.
    std::vector<std::int64_t> minutes, oneSecond, clockBack;
    for (int i = 0; i < kKept + 3; ++i) minutes.push_back(kJune2026 + 60 * i);
    for (int i = 0; i < kKept + 3; ++i) oneSecond.push_back(kJune2026);
    for (int i = 0; i < kKept; ++i) clockBack.push_back(kJune2026 + 60 * i);
    // The last copy gets the earliest time of all, yet it must stay and "save 0" must go: newest
    // means last made, not latest by the clock.
    clockBack.push_back(kJune2026 - kYear);
    const Case cases[] = {
        {"one login a minute", minutes},
        {"many in one second", oneSecond},
        {"the clock a year behind for the last", clockBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SaveFolder folder;
        const auto dir = folder.env.DataDir();
        const auto save = folder.SavePath();
        // Files beside the save that are no copies of this kind.
        const std::vector<std::string> bystanders = {
            "SaveData.json.bak",
            "SaveData.json.broken-20200101T000000Z",
            "SaveData.json.before-cloud-notes.txt",
            "SaveData.json.cloud-conflict-20200101T000000Z",
            "Other.json.before-cloud-20200101T000000Z",
        };
        // Each file holds its own name, so a changed or swapped one shows up when read back.
        for (const auto& name : bystanders) test::WriteBytes(dir / name, name);

        std::vector<std::string> made;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            folder.env.Clock().SetUnixSeconds(c.times[i]);
            made.push_back("save " + std::to_string(i));
            const auto copy = SaveFileCopies::Keep(save, "before-cloud", made.back());
            ASSERT_TRUE(copy);
            EXPECT_EQ(test::ReadBytes(*copy), made.back()) << "the copy just made always stays";
        }

        // The "2" begins the year in a copy's name and so leaves out the bystander ending in
        // "notes.txt".
        const auto copies = test::FilesStartingWith(dir, "SaveData.json.before-cloud-2");
        const std::set<std::string> newest(made.end() - kKept, made.end());
        EXPECT_EQ(Texts(copies), newest);
        for (const auto& name : bystanders) EXPECT_EQ(test::ReadBytes(dir / name), name) << name;
    }
}

}  // namespace
}  // namespace quistel
