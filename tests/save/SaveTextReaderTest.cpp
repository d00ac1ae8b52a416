#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save/SaveTextReader.h"

namespace quistel {
namespace {

using Json = SaveTextReader::Json;

// The same values of the same kinds (an unsigned 5 and a signed 5 compare equal as values),
// with the members in the same order.
void ExpectSameTree(const Json& got, const Json& want, const std::string& where = "") {
    ASSERT_EQ(got.type(), want.type()) << where;
    if (got.is_object()) {
        ASSERT_EQ(got.size(), want.size()) << where;
        auto w = want.begin();
        for (auto g = got.begin(); g != got.end(); ++g, ++w) {
            ASSERT_EQ(g.key(), w.key()) << where;
            ExpectSameTree(g.value(), w.value(), where + "/" + g.key());
        }
    } else if (got.is_array()) {
        ASSERT_EQ(got.size(), want.size()) << where;
        for (std::size_t i = 0; i < got.size(); ++i)
            ExpectSameTree(got[i], want[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(got, want) << where;
    }
}

// Texts the game writes and a few layouts of other writers: read to what the library reads.
TEST(SaveTextReaderTest, ReadsWhatTheLibraryReadsToTheSameValue) {
    const std::vector<std::string> texts = {
        "{}",
        "{\n  \"Version\": 100,\n  \"UT\": \"1700000000\"\n}\n",
        R"({"Money":0,"Iq":-0,"Eq":-2147483649,"Big":18446744073709551615,"Low":-9223372036854775808})",
        R"( {"a" : [ 1 , [ ] , { } , [[2]] ] , "b":{"c":{"d":true,"e":false,"f":null}} } )",
        "{\"Skin\": \"皮肤·二\", \"x\": \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"del\": \"\x7f\", \"four\": \"\xf0\x9f\x98\x80\"}",
        "{\r\n\t\"tabs\":\t[1,\r\n2]}",
        // Seventeen members and more are checked for a repeated key another way.
        R"({"1":1,"2":2,"3":3,"4":4,"5":5,"6":6,"7":7,"8":8,"9":9,"10":10,"11":11,"12":12,"13":13,"14":14,"15":15,"16":16,"17":17})",
        R"({"":"", "a":{"":[""]}})",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto read = SaveTextReader::Read(text, 32);
        ASSERT_TRUE(read.has_value());
        ExpectSameTree(*read, Json::parse(text));
    }
}

// Members of objects inside objects, inside lists, many at each level, each member's value
// read while the members of the objects within it are still being gathered.
TEST(SaveTextReaderTest, ReadsManyNestedMembersToTheSameValue) {
    Json want = Json::object();
    for (int outer = 0; outer < 60; ++outer) {
        Json middle = Json::object();
        for (int inner = 0; inner < 40; ++inner) {
            Json leaves = Json::object();
            for (int leaf = 0; leaf < 20; ++leaf) leaves["l" + std::to_string(leaf)] = "a long text of leaf " + std::to_string(leaf);
            middle["m" + std::to_string(inner)] = Json::array({inner, leaves, Json::array({leaves})});
        }
        want["k" + std::to_string(outer)] = {{"first", middle}, {"then", outer}};
    }
    for (const int indent : {-1, 2}) {
        const std::string text = want.dump(indent);
        const auto read = SaveTextReader::Read(text, 32);
        ASSERT_TRUE(read.has_value());
        ExpectSameTree(*read, Json::parse(text));
    }
}

// All of these the library's reader decides, some to a value and some to a refusal.
TEST(SaveTextReaderTest, DeclinesWhatItDoesNotReadItself) {
    const std::vector<std::string> texts = {
        "",
        "   ",
        "{\"Money\": 4",
        "{\"Money\": 4} {}",
        "{\"Money\": 4,}",
        "{\"Money\" 4}",
        "{Money: 4}",
        "[1, 2,]",
        "{\"Money\": 1.5}",
        "{\"Money\": 1e3}",
        "{\"Money\": 1E3}",
        "{\"Money\": 01}",
        "{\"Money\": -}",
        "{\"Money\": +1}",
        "{\"Money\": 18446744073709551616}",
        "{\"Money\": -9223372036854775809}",
        "{\"Skin\": \"\\u00e9\"}",
        "{\"Skin\": \"\\x\"}",
        "{\"Skin\": \"a\nb\"}",
        "{\"Skin\": \"\xff\xfe\"}",
        "{\"Skin\": \"\xc0\xaf\"}",
        "{\"Skin\": \"\xed\xa0\x80\"}",
        "{\"Skin\": \"\xf4\x90\x80\x80\"}",
        "{\"Skin\": \"\xe4\xbd\"}",
        "{\"Skin\": \"open",
        "{\"a\": tru}",
        "{\"a\": nul}",
        R"({"Money": 1, "Money": 2})",
        R"({"1":1,"2":2,"3":3,"4":4,"5":5,"6":6,"7":7,"8":8,"9":9,"10":10,"11":11,"12":12,"13":13,"14":14,"15":15,"16":16,"17":17,"3":0})",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SaveTextReader::Read(text, 32).has_value());
    }
}

TEST(SaveTextReaderTest, DeclinesNestingPastTheBound) {
    // The outer object is the first level, as for the library's reader.
    EXPECT_TRUE(SaveTextReader::Read(R"({"a":[[{"b":1}]]})", 4).has_value());
    EXPECT_FALSE(SaveTextReader::Read(R"({"a":[[{"b":[]}]]})", 4).has_value());
    std::string deep(200000, '[');
    EXPECT_FALSE(SaveTextReader::Read(deep + std::string(200000, ']'), 32).has_value());
}

}  // namespace
}  // namespace quistel
