/*
 * Checks which texts SaveDocument::Parse accepts and what it says about those it refuses. The
 * accepted texts are judged by the returned tree: dumped back to text, walked for member order, or
 * compared value by value. The refused ones come mostly from a table run through one parameterised
 * test, where the result must be empty and the reason must contain a given fragment. Depth and
 * size are also tried at small limits passed in by hand, so that both sides of the boundary are
 * seen.
 */
#include <gtest/gtest.h>

#include <string>

#include "save/KeyValueFile.h"
#include "save/SaveDocument.h"
#include "save/SaveTestSupport.h"

namespace quistel {
namespace {

using Json = nlohmann::ordered_json;

// Puts the opening brackets first and the closing ones after, so Nested(3) is "[[[]]]". As the
// value of a member it adds its depth to the one level of the object around it.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A save of one map with `keys` members, as the game writes it.
std::string SaveWithMapOf(int keys) {
    Json map = Json::object();
    // Counting down writes "2000", "1999" and so on to "1", so a reader that sorted the keys would
    // change the text. Appending straight to the underlying container skips the search through
    // existing keys that ordered_json makes on a normal insert; that is sound only because the
    // numbers are distinct.
    for (int i = keys; i > 0; --i)
        static_cast<Json::object_t::Container&>(map.get_ref<Json::object_t&>())
            .emplace_back(std::to_string(i), i);
    return KeyValueFile::Dump(Json{{"Version", 100}, {"NpcDict", map}});
}

TEST(SaveDocumentTest, TheGamesOwnSaveReadsBackAsTheSameText) {
    for (const std::string& text :
         {test::FixtureBytes("good.json"), SaveWithMapOf(2000), KeyValueFile::Dump(Json::object())}) {
        std::string reason;
        auto parsed = SaveDocument::Parse(text, reason);
        ASSERT_TRUE(parsed) << reason;
        // Equality of the whole text covers layout, member order and number form at once, so the
        // fixture has to be in the exact layout that Dump writes.
        EXPECT_EQ(KeyValueFile::Dump(*parsed), text);
    }
}

TEST(SaveDocumentTest, MembersKeepTheirOrderAndUnknownKeysAreKept) {
    std::string reason;
    auto parsed = SaveDocument::Parse(
        R"({"Zeta": {"deep": [1, {"x": null}]}, "Money": 5, "Alpha": "kept", "NpcDict": {"9": 1, "2": 0}})",
        reason);
    ASSERT_TRUE(parsed) << reason;
    std::vector<std::string> order;
    // items() walks the members in stored order, which for ordered_json is the order of insertion.
    for (const auto& member : parsed->items()) order.push_back(member.key());
    EXPECT_EQ(order, (std::vector<std::string>{"Zeta", "Money", "Alpha", "NpcDict"}));
    EXPECT_EQ((*parsed)["Zeta"], Json::parse(R"({"deep": [1, {"x": null}]})"));
    // "9" stands before "2" in the text, so finding it first shows that inner maps are not sorted
    // either.
    EXPECT_EQ((*parsed)["NpcDict"].begin().key(), "9");
}

// Parse looks at the kind of a value and not its range: a fraction passes where an int is kept, as
// do -2147483649, one below the smallest 32-bit int, and 18446744073709551615, the largest
// unsigned 64-bit one. Text in such a place is refused, as the table below shows.
TEST(SaveDocumentTest, ANumberOfAnyRangeIsLeftForTheTypedRead) {
    std::string reason;
    auto parsed = SaveDocument::Parse(
        R"({"Money": 1e300, "Iq": -2147483649, "UnlockFbIds": [1.5], "BagDict": {"1": {"Count": 18446744073709551615}}})",
        reason);
    ASSERT_TRUE(parsed) << reason;
    EXPECT_EQ((*parsed)["Money"], Json(1e300));
}

TEST(SaveDocumentTest, DepthAndSizeAreBoundedAtTheLimitsGiven) {
    // 64 bytes and 4 levels, small enough to reach each boundary with a short text.
    const SaveDocument::Limits limits{64, 4};
    std::string reason;
    // The object itself is the first level.
    EXPECT_TRUE(SaveDocument::Parse("{\"a\":" + Nested(3) + "}", reason, limits)) << reason;
    // One object and four arrays make five levels, one more than allowed; the line above stops at
    // exactly four.
    EXPECT_FALSE(SaveDocument::Parse("{\"a\":" + Nested(4) + "}", reason, limits));
    EXPECT_NE(reason.find("嵌套超过 4 层"), std::string::npos) << reason;

    // The punctuation and the key take 8 bytes, six before the value and two after, which leaves
    // 56 for the filling.
    const std::string fits = "{\"a\":\"" + std::string(64 - 8, 'x') + "\"}";
    ASSERT_EQ(fits.size(), 64u);
    EXPECT_TRUE(SaveDocument::Parse(fits, reason, limits)) << reason;
    // A trailing space is valid JSON, so only the 65th byte can be the cause of this refusal.
    EXPECT_FALSE(SaveDocument::Parse(fits + " ", reason, limits));
    EXPECT_NE(reason.find("超过上限 64 字节"), std::string::npos) << reason;
}

// One text that must be refused. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores. The text is a std::string because some cases carry a
// NUL byte inside.
struct RefusedCase {
    const char* name;
    std::string text;
    // A fragment to be found in the reason, not the whole message.
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failed case in place
// of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedSaveTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSaveTest, GivesNothingAndSaysWhy) {
    std::string reason;
    // No limits are passed, so the depth and size cases run against the defaults.
    EXPECT_FALSE(SaveDocument::Parse(GetParam().text, reason));
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// The rows go from limits through syntax and repeated keys to values of the wrong kind. For the
// last group the reason gives the path to the value: "Chapter"/1/PassPart/2 is a member inside
// nested maps, and "UnlockFbIds"[1] is the second element of a list, counted from zero.
INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusedSaveTest,
    ::testing::Values(
        RefusedCase{"deepArrays", "{\"Money\": 1, \"x\": " + Nested(100000) + "}", "嵌套超过"},
        RefusedCase{"deepObjects",
                    [] {
                        // Builds 100000 objects one inside another and closes them all, so the
                        // text is well formed and depth is the only ground for refusing it.
                        std::string text;
                        for (int i = 0; i < 100000; ++i) text += "{\"a\":";
                        return text + "1" + std::string(100000, '}');
                    }(),
                    "嵌套超过"},
        RefusedCase{"oversize", "{\"Skin\": \"" + std::string(9u << 20, 'x') + "\"}", "超过上限"},
        RefusedCase{"array", "[100, \"UT\"]", "不是 JSON 对象"},
        RefusedCase{"number", "42", "不是 JSON 对象"},
        RefusedCase{"empty", "", "parse error"},
        RefusedCase{"torn", "{\"Money\": 4", "parse error"},
        RefusedCase{"trailing", "{\"Money\": 4} {}", "parse error"},
        // The JSON reader stops at a NUL byte as at the end of the text.
        RefusedCase{"nulThenAnotherSave", std::string("{\"Money\": 4}") + '\0' + "{\"Money\": 9}",
                    "空字节"},
        RefusedCase{"nulThenBytesNotUtf8", std::string("{\"Money\": 4}") + '\0' + "\xff\xfe",
                    "空字节"},
        RefusedCase{"notUtf8", "{\"Skin\": \"\xff\xfe\"}", "parse error"},
        RefusedCase{"duplicateKey", R"({"Money": 1, "Money": 2000000})", "键\"Money\"出现了不止一次"},
        RefusedCase{"duplicateInsideAMap", R"({"NpcDict": {"1": 1, "2": 1, "1": 0}})",
                    "键\"1\"出现了不止一次"},
        RefusedCase{"textForAnInt", R"({"Money": "lots"})", "\"Money\" 应当是整数"},
        RefusedCase{"intForText", R"({"UT": 1700000000})", "\"UT\" 应当是文本"},
        RefusedCase{"syncPointNotText", R"({"UT": "1700000000", "SyncUT": {"at": 1}})",
                    "\"SyncUT\" 应当是文本"},
        RefusedCase{"listOfText", R"({"UnlockFbIds": [101, "102"]})", "\"UnlockFbIds\"[1] 应当是整数"},
        RefusedCase{"mapAsList", R"({"NpcDict": [1, 2]})", "\"NpcDict\" 应当是对象"},
        RefusedCase{"redDotsNotAList", R"({"RedDict": {"1": [1], "2": 3}})", "\"RedDict\"/2 应当是列表"},
        RefusedCase{"chapterRating", R"({"Chapter": {"1": {"PassPart": {"1": 6, "2": "x"}}}})",
                    "\"Chapter\"/1/PassPart/2 应当是整数"},
        RefusedCase{"chapterRewarded", R"({"Chapter": {"1": {"Rewarded": {"1": 1}}}})",
                    "\"Chapter\"/1/Rewarded/1 应当是真假值"},
        RefusedCase{"recordAsNumber", R"({"SpecialFurnitureDict": {"WorkDesk": 5}})",
                    "\"SpecialFurnitureDict\"/WorkDesk 应当是对象"},
        RefusedCase{"bagCount", R"({"BagDict": {"20001": {"Count": true}}})",
                    "\"BagDict\"/20001/Count 应当是整数"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quistel
