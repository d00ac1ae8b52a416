#include <gtest/gtest.h>

#include <optional>

#include "server/IdCardCheck.h"

namespace quistel {
namespace {

LocalDate Day(int year, int month, int day) {
    LocalDate date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

TEST(IdCardCheckTest, ANumberPassesOnlyWithItsCheckCharacterAndARealBirthDate) {
    const LocalDate today = Day(2024, 6, 15);
    struct Case {
        const char* what;
        const char* number;
        std::optional<bool> adult;  // empty: refused
    };
    const Case cases[] = {
        {"check character X", "11010519491231002X", true},
        {"check digit 6", "110105200001010016", true},
        {"29 February of a leap year", "440301200002294569", true},
        {"18 today", "440301200606151235", true},
        {"18 tomorrow", "440301200606161230", false},
        {"born today", "440301202406157893", false},
        {"wrong check digit", "110105200001010017", std::nullopt},
        {"X where a digit belongs", "11010520000101001X", std::nullopt},
        {"lower-case x", "11010519491231002x", std::nullopt},
        {"17 characters", "11010519491231002", std::nullopt},
        {"19 characters", "11010519491231002X0", std::nullopt},
        {"a letter among the digits", "1101051949123A002X", std::nullopt},
        {"a space at the end", "11010519491231002X ", std::nullopt},
        {"empty", "", std::nullopt},
        {"month 13", "44030119901301001X", std::nullopt},
        {"day 32", "440301199001320010", std::nullopt},
        {"30 February", "440301199002300011", std::nullopt},
        {"29 February of a common year", "44030120230229456X", std::nullopt},
        {"born tomorrow", "440301202406167899", std::nullopt},
        {"before 1900", "440301189912310017", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto holder = IdCardCheck::Verify(c.number, "张三", today);
        ASSERT_EQ(holder.has_value(), c.adult.has_value());
        if (holder) {
            EXPECT_EQ(holder->adult, *c.adult);
        }
    }
}

TEST(IdCardCheckTest, SomeoneBornOn29FebruaryComesOfAgeOn1MarchOfACommonYear) {
    const char* number = "440301200002294569";
    EXPECT_FALSE(IdCardCheck::Verify(number, "张三", Day(2018, 2, 28))->adult);
    EXPECT_TRUE(IdCardCheck::Verify(number, "张三", Day(2018, 3, 1))->adult);
}

TEST(IdCardCheckTest, ANameMustHaveMoreThanWhiteSpace) {
    const LocalDate today = Day(2024, 6, 15);
    for (const char* blank : {"", " ", "\t\n", "\xE3\x80\x80", " \xE3\x80\x80 "}) {
        EXPECT_FALSE(IdCardCheck::Verify("11010519491231002X", blank, today))
            << '"' << blank << '"';
    }
    for (const char* name : {"张三", " 李四 ", "\xE3\x80\x80王五", "Ann Lee"})
        EXPECT_TRUE(IdCardCheck::Verify("11010519491231002X", name, today)) << name;
    EXPECT_EQ(IdCardCheck::TrimName("\xE3\x80\x80 王 五\t"), "王 五");
}

}  // namespace
}  // namespace quistel
