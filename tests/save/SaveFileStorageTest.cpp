/*
 * Checks that SaveFileStorage returns typed values as they were saved, falls back to the caller's
 * default when a value is absent or of the wrong kind, and writes a save version that moves
 * forward. Values go through Save into the default KeyValueFile, reach the disk with StoreCache,
 * and are read back after that file object has been reset. The two record types and their JSON
 * conversions stand in for nested game data.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "base/OrderedMapJson.h"
#include "save/SaveFileStorage.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

// Record shapes like the ones the models keep under "NormalFurnitureDict" and "Chapter".
struct FurnitureRecord {
    int Id = 0;
    int Level = 0;
    int Status = 0;
    int TotalLv = 0;
    // Compares member by member, which lets whole dictionaries of records be checked with
    // EXPECT_EQ.
    bool operator==(const FurnitureRecord&) const = default;
};

struct ChapterRecord {
    int ChapterId = 0;
    std::vector<int> Flowers;
    std::string Name;
    bool operator==(const ChapterRecord&) const = default;
};

// Templated on the JSON type, so the conversion works for ordered_json as well as for the
// library's default type. The member names here have to match those read in from_json.
template <class J>
void to_json(J& j, const FurnitureRecord& r) {
    j = J{{"Id", r.Id}, {"Level", r.Level}, {"Status", r.Status}, {"TotalLv", r.TotalLv}};
}
template <class J>
void from_json(const J& j, FurnitureRecord& r) {
    // at() throws when a member is missing, so an incomplete record is an error and not a record
    // partly filled with zeros.
    j.at("Id").get_to(r.Id);
    j.at("Level").get_to(r.Level);
    j.at("Status").get_to(r.Status);
    j.at("TotalLv").get_to(r.TotalLv);
}
template <class J>
void to_json(J& j, const ChapterRecord& r) {
    j = J{{"ChapterId", r.ChapterId}, {"Flowers", r.Flowers}, {"Name", r.Name}};
}
template <class J>
void from_json(const J& j, ChapterRecord& r) {
    j.at("ChapterId").get_to(r.ChapterId);
    j.at("Flowers").get_to(r.Flowers);
    j.at("Name").get_to(r.Name);
}

using FurnitureDict = OrderedMap<std::string, FurnitureRecord>;
using ChapterDict = OrderedMap<std::string, ChapterRecord>;

FurnitureDict SampleFurniture() {
    FurnitureDict dict;
    // Not in alphabetical order: the lobby lists slots in this order.
    dict.insert("Sofa", {101, 1, 2, 1});
    dict.insert("TvDask", {201, 0, 0, 0});
    dict.insert("Dask", {302, 2, 2, 3});
    return dict;
}

// "2" comes before "101", which alphabetical order would reverse. The second record has an empty
// list and an empty name, so that empty values are carried through as well.
ChapterDict SampleChapters() {
    ChapterDict dict;
    dict.insert("2", {2, {6, 4, 1}, "第一章"});
    dict.insert("101", {101, {}, ""});
    return dict;
}

class SaveFileStorageTest : public ::testing::Test {
protected:
    // Declared before the storage, so the temporary folder is in place and the default file reset
    // before the storage is built, and the folder outlives it.
    test::SaveFolder folder;
    SaveFileStorage storage;
};

TEST_F(SaveFileStorageTest, AFreshFolderGivesEveryDefault) {
    // Makes sure that the defaults below come from the absence of a file and not from values left
    // by another test.
    EXPECT_FALSE(KeyValueFile::Default().Exists());
    EXPECT_EQ(storage.Load<int>("Money", 9), 9);
    EXPECT_EQ(storage.Load<std::string>("UT", "0"), "0");
    EXPECT_EQ(storage.Load<std::string>("Skin", "skin_1"), "skin_1");
    EXPECT_EQ(storage.Load<std::vector<int>>("UnlockFbIds", {}), std::vector<int>{});
    EXPECT_EQ((storage.Load<std::map<std::string, int>>("Buffs", {{"1001", 3}})),
              (std::map<std::string, int>{{"1001", 3}}));
    EXPECT_EQ(storage.Load<FurnitureDict>("NormalFurnitureDict", SampleFurniture()),
              SampleFurniture());
}

// The values cover a negative number, text outside ASCII, lists, maps, an empty list inside a map,
// and records whose order matters.
TEST_F(SaveFileStorageTest, EveryKindOfValueSurvivesStoreAndCache) {
    const std::map<std::string, int> npcs{{"1", 1}, {"3", 0}};
    const std::map<std::string, std::vector<int>> redDots{{"1", {20001, 20003}}, {"4", {}}};
    const std::vector<int> fbIds{101, 102, 103};

    storage.Save("Money", 123456789);
    storage.Save("Strength", -3);
    storage.Save("LastTime", std::string("1700000000"));
    storage.Save("Skin", std::string("皮肤·春节"));
    storage.Save("UnlockFbIds", fbIds);
    storage.Save("NpcDict", npcs);
    storage.Save("RedDict", redDots);
    storage.Save("NormalFurnitureDict", SampleFurniture());
    storage.Save("Chapter", SampleChapters());
    ASSERT_TRUE(KeyValueFile::Default().StoreCache());

    // Drops the file object with its cached values, so the loads below depend on what StoreCache
    // wrote to disk.
    KeyValueFile::ResetDefault();
    SaveFileStorage reloaded;
    // The defaults passed from here on differ from the saved values, so a load that fell back to
    // one would be noticed.
    EXPECT_EQ(reloaded.Load<int>("Money", 0), 123456789);
    EXPECT_EQ(reloaded.Load<int>("Strength", 0), -3);
    EXPECT_EQ(reloaded.Load<std::string>("LastTime", ""), "1700000000");
    EXPECT_EQ(reloaded.Load<std::string>("Skin", ""), "皮肤·春节");
    EXPECT_EQ(reloaded.Load<std::vector<int>>("UnlockFbIds", {}), fbIds);
    EXPECT_EQ((reloaded.Load<std::map<std::string, int>>("NpcDict", {})), npcs);
    EXPECT_EQ((reloaded.Load<std::map<std::string, std::vector<int>>>("RedDict", {})), redDots);
    auto furniture = reloaded.Load<FurnitureDict>("NormalFurnitureDict", {});
    EXPECT_EQ(furniture, SampleFurniture());
    // The order of the slots is checked by name, so the result does not hang on whether the map's
    // own comparison looks at order.
    std::vector<std::string> order;
    for (const auto& [name, record] : furniture) order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"Sofa", "TvDask", "Dask"}));
    EXPECT_EQ(reloaded.Load<ChapterDict>("Chapter", {}), SampleChapters());
}

// The stored value is there but cannot be converted: text for an int, a list for a map of records.
// The caller's default comes back whole in both cases, with no exception reaching the caller.
TEST_F(SaveFileStorageTest, AValueOfTheWrongKindReadsAsTheDefault) {
    storage.Save("Money", std::string("lots"));
    storage.Save("NormalFurnitureDict", std::vector<int>{1, 2});
    EXPECT_EQ(storage.Load<int>("Money", 9), 9);
    EXPECT_EQ(storage.Load<FurnitureDict>("NormalFurnitureDict", SampleFurniture()),
              SampleFurniture());
}

// The version written is the clock's time or one more than the larger of the two stored versions,
// whichever is greater. With the clock at 1712345678, "UT" at 1713000500 and "SyncUT" at
// 1713000000, the result is 1713000501. Text that is not a number, such as "12ab", counts as no
// version, and the largest 64-bit value stays as it is.
TEST_F(SaveFileStorageTest, SavaUnixTimeWritesTheClockButAlwaysAVersionAboveTheOnesBefore) {
    struct Case {
        const char* name;
        // Without a value the key is not saved at all, which is different from saving an empty
        // text.
        std::optional<std::string> ut;
        std::optional<std::string> syncPoint;
        std::string written;
    };
    const Case cases[] = {
        {"a first save", std::nullopt, std::nullopt, "1712345678"},
        {"the clock ahead of both", "1712000000", "1711000000", "1712345678"},
        {"the clock behind the sync point", "1712999000", "1713000000", "1713000001"},
        {"the clock behind the last save", "1713000500", "1713000000", "1713000501"},
        {"beyond 2038", "2200000000", "2200000000", "2200000001"},
        {"a torn version", "12ab", std::nullopt, "1712345678"},
        // Nothing is above the largest version; it must not wrap round to below the clock.
        {"the largest version", "9223372036854775807", std::nullopt, "9223372036854775807"},
        {"the largest sync point", "1712000000", "9223372036854775807", "9223372036854775807"},
    };
    folder.env.Clock().SetUnixSeconds(1'712'345'678);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the keys of the case before. Otherwise the "SyncUT" of 2200000000 would still
        // count in the torn case, which sets none, and lift its result above the clock.
        ASSERT_TRUE(KeyValueFile::Default().ResetFile());
        if (c.ut) storage.Save("UT", *c.ut);
        if (c.syncPoint) storage.Save("SyncUT", *c.syncPoint);
        storage.SavaUnixTime();
        // The expected value is a JSON string, so a version stored as a number would fail here
        // even with the same digits.
        EXPECT_EQ(KeyValueFile::Default().Get("UT"), KeyValueFile::Json(c.written));
    }
}

}  // namespace
}  // namespace quistel
