#include <gtest/gtest.h>

#include "config/GlobalConstRules.h"
#include "progress/TheGameUtils.h"

namespace quistel {
namespace {

// The rules judge the values TheGameUtils goes by: every constant it finds by key is one of
// its members, and without a row that member keeps the very built-in value the rules judge.
TEST(GlobalConstRules, JudgeTheMembersOfTheGameUtilsWithTheirBuiltInValues) {
    TheGameUtils::ResetToDefaults();
    for (const auto& constant : GlobalConstRules::Constants()) {
        if (constant.position >= 0) continue;
        const int* member = TheGameUtils::IntMember(constant.key);
        ASSERT_NE(member, nullptr) << constant.key;
        EXPECT_EQ(*member, constant.builtIn) << constant.key;
    }
}

}  // namespace
}  // namespace quistel
