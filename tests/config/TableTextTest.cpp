#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/TableText.h"

namespace quistel {
namespace {

// What a cell must be, told the long way.
bool IsTextTheLongWay(std::string_view text) {
    return !TableText::FirstInvalidUtf8(text) && text.find('\0') == std::string_view::npos &&
           text.find("\xEF\xBB\xBF") == std::string_view::npos;
}

// Every text of up to four bytes drawn from the bytes where UTF-8's ranges begin and end,
// alone and after a run of ASCII long enough to be skipped eight bytes at a time.
TEST(TableText, IsCellTextAgreesWithTheLongWayOnEveryShortText) {
    const std::string bytes("\x00"
                            "a,\x7F\x80\x8F\x90\x9F\xA0\xBB\xBF\xC0\xC1\xC2\xDF\xE0\xE1\xEC\xED\xEE\xEF\xF0\xF4\xF5\xFF",
                            25);
    const auto check = [&](const std::string& t) {
        for (const std::string& prefix : {std::string(), std::string("plain text, "), std::string("你好")}) {
            const std::string whole = prefix + t;
            ASSERT_EQ(TableText::IsCellText(whole), IsTextTheLongWay(whole)) << testing::PrintToString(whole);
        }
    };
    for (char a : bytes) {
        check(std::string(1, a));
        for (char b : bytes) {
            check(std::string{a, b});
            for (char c : bytes) {
                check(std::string{a, b, c});
                for (char d : bytes) check(std::string{a, b, c, d});
            }
        }
    }
}

TEST(TableText, IsCellTextOnTheTextsOfTables) {
    EXPECT_TRUE(TableText::IsCellText(""));
    EXPECT_TRUE(TableText::IsCellText("10101,head_linxiaoyu,林晓雨,1,敲敲隔壁的门，打个招呼！"));
    EXPECT_FALSE(TableText::IsCellText("好\xEF\xBB\xBF好"));
    EXPECT_FALSE(TableText::IsCellText(std::string("eight by\0tes", 12)));
    EXPECT_FALSE(TableText::IsCellText("\xE4\xBD"));
}

}  // namespace
}  // namespace quistel
