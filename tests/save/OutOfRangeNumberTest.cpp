/*
 * Checks how SaveFileStorage loads JSON numbers that an int cannot hold exactly. Each test writes
 * a save file as text, resets the default KeyValueFile so that it is read anew, and then compares
 * the loaded value and the log. The damage has to stay with the one number, and loading must not
 * alter the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "house/SingleNormalFurniture.h"
#include "platform/Log.h"
#include "save/SaveFileStorage.h"
#include "save/SaveTestSupport.h"
#include "story/SingleChapterData.h"

namespace quistel {
namespace {

// A save file on disk holding `members` (JSON text), read as the game reads it at start.
class OutOfRangeNumberTest : public ::testing::Test {
protected:
    // The text is spliced in after a comma, so it must hold at least one member; an empty string
    // would leave invalid JSON.
    void SaveOnDisk(const std::string& members) {
        test::WriteBytes(folder.SavePath(), "{\"Version\": 100, " + members + "}");
        KeyValueFile::ResetDefault();
    }

    test::SaveFolder folder;
    SaveFileStorage storage;
};

TEST_F(OutOfRangeNumberTest, AnIntNoIntHoldsReadsAsTheDefault) {
    // A read of 9 doubles as the sign of a refused number and decides whether a log line is
    // expected, so no valid case may use 9.
    struct Case {
        const char* number;
        int read;
    };
    // The bounds are tested from both sides: 2147483647 is kept and 2147483648 is refused.
    // Fractions are refused rather than cut, so -0.5 does not become 0, while 7.0 is whole and
    // reads as 7.
    const Case cases[] = {
        {"1e300", 9},
        {"-1e300", 9},
        {"2147483648", 9},
        {"-2147483649", 9},
        {"18446744073709551615", 9},
        {"1.5", 9},
        {"-0.5", 9},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"7.0", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        SaveOnDisk(std::string("\"Money\": ") + c.number);
        ScopedLogCapture log;
        EXPECT_EQ(storage.Load<int>("Money", 9), c.read);
        EXPECT_EQ(log.Contains("存档中\"Money\"的数字"), c.read == 9);
    }
}

// Inside a list or a map only the entry goes, so the next save does not write the collection
// back without the player's other entries; inside a record only the field reads as its default.
TEST_F(OutOfRangeNumberTest, InsideAListOrAMapOnlyThatEntryIsLost) {
    // 4294967397 is 2^32 + 101, so cutting it to 32 bits would give a believable 101 instead of an
    // error.
    SaveOnDisk(R"("UnlockFbIds": [101, 1e300],
                  "NormalFurnitureDict": {"Sofa": {"Id": 4294967397, "Level": 3, "Status": 2}},
                  "Chapter": {"1": {"PassPart": {"1": 6, "2": 1e10}, "Index": 2, "JumpTo": 0.25}})");
    ScopedLogCapture log;

    // The default {7} would appear only if the whole list were rejected.
    EXPECT_EQ(storage.Load<std::vector<int>>("UnlockFbIds", {7}), std::vector<int>{101});

    auto furniture = storage.Load<OrderedMap<std::string, SingleNormalFurniture>>("NormalFurnitureDict", {});
    ASSERT_NE(furniture.find("Sofa"), nullptr);
    // Only the Id falls back to 0; level 3 and status 2 survive. The last field is absent from the
    // file.
    EXPECT_EQ(*furniture.find("Sofa"), (SingleNormalFurniture{0, 3, 2, 0}));

    auto chapters = storage.Load<OrderedMap<std::string, SingleChapterData>>("Chapter", {});
    ASSERT_NE(chapters.find("1"), nullptr);
    const auto& chapter = *chapters.find("1");
    ASSERT_EQ(chapter.PassPart.size(), 1u);
    ASSERT_NE(chapter.PassPart.find("1"), nullptr);
    EXPECT_EQ(*chapter.PassPart.find("1"), 6);
    EXPECT_EQ(chapter.Index, 2);
    // The field's default is 1, which tells it apart from 0.25 cut down to 0.
    EXPECT_EQ(chapter.JumpTo, 1);

    // The log names the exact place: an index in brackets for a list, a slash before a map key or
    // a field.
    for (const char* where : {"\"UnlockFbIds\"[1]", "\"NormalFurnitureDict\"/Sofa/Id",
                              "\"Chapter\"/1/PassPart/2", "\"Chapter\"/1/JumpTo"})
        EXPECT_TRUE(log.Contains(std::string("存档中") + where + "的数字")) << where;
}

TEST_F(OutOfRangeNumberTest, TheFileKeepsTheNumberUntilTheGameSavesTheKeyAgain) {
    SaveOnDisk(R"("Money": 1e300, "Iq": 12)");
    EXPECT_EQ(storage.Load<int>("Money", 9), 9);
    // Saving another key forces the file to be rewritten, and the unreadable number has to pass
    // through that unchanged.
    storage.Save("Iq", 13);
    ASSERT_TRUE(KeyValueFile::Default().StoreCache());
    EXPECT_EQ(KeyValueFile::Json::parse(test::ReadBytes(folder.SavePath()))["Money"], 1e300);
}

}  // namespace
}  // namespace quistel
