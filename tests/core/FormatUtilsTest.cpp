/*
 * Checks money texts where their form changes: plain digits below 10000 and for negatives, then K,
 * then M from 10000000. The unit is chosen before rounding, so 9999999 gives 10000.00K.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/FormatUtils.h"

namespace quistel {
namespace {

TEST(FormatMoney, BoundaryValues) {
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},          {-5, "-5"},         {999, "999"},          {1000, "1000"},
        {9999, "9999"},    {10000, "10.00K"},  {12345, "12.35K"},     {9999999, "10000.00K"},
        {10000000, "10.00M"}, {123456789, "123.46M"}, {INT_MAX, "2147.48M"}, {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUtils::FormatMoney(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace quistel
