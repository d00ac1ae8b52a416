/*
 * Feeds typed identity numbers to IdCardNumber::Check and expects the one fault that describes
 * each, from an empty text to an impossible birth date. Most cases change a single thing in a
 * valid number, so the expected fault has one cause.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/IdCardNumber.h"
#include "net/LoginScriptCommands.h"

namespace quistel {
namespace {

using Fault = IdCardNumber::Fault;

TEST(IdCardNumberTest, EachFaultOfATypedNumberIsNamedForWhatItIs) {
    // A fixed day keeps the border between born today and born tomorrow in place.
    const LocalDate today{2025, 6, 16, 1, 10, 0, 0};
    const std::string good = MakeIdCardNumber(1990, 3, 7);
    std::string badCheck = good;
    // Swaps the last character for one that differs from it and leaves the first seventeen alone.
    badCheck.back() = badCheck.back() == '0' ? '1' : '0';
    std::string lowerX;
    // Tries serials until the check character comes out as X. The prefix has 14 digits and the
    // serial adds three, from 100 to 999, which makes the 17 it is computed over.
    for (int serial = 0; serial < 1000 && lowerX.empty(); ++serial) {
        std::string first17 = "11010519900307" + std::to_string(100 + serial % 900);
        if (IdCardNumber::CheckCharacter(first17) == 'X') lowerX = first17 + 'x';
    }
    ASSERT_FALSE(lowerX.empty());
    struct Case {
        const char* name;
        std::string number;
        Fault fault;
    };
    // The impossible dates carry a matching check character, or they would be reported as
    // CheckCharacter.
    const Case cases[] = {
        {"well formed", good, Fault::None},
        {"check character x in lower case", lowerX, Fault::None},
        {"empty", "", Fault::Empty},
        {"17 digits", good.substr(0, 17), Fault::Length},
        {"19 digits", good + "1", Fault::Length},
        {"a letter inside", good.substr(0, 8) + "A" + good.substr(9), Fault::Characters},
        {"X before the end", "X" + good.substr(1), Fault::Characters},
        // Three bytes for one character must not read as a number of the right length.
        {"a Chinese character", good.substr(0, 15) + "号", Fault::Characters},
        {"wrong check character", badCheck, Fault::CheckCharacter},
        {"30 February", MakeIdCardNumber(1990, 2, 30), Fault::BirthDate},
        {"month 13", MakeIdCardNumber(1990, 13, 1), Fault::BirthDate},
        {"before 1900", MakeIdCardNumber(1899, 12, 31), Fault::BirthDate},
        {"born after today", MakeIdCardNumber(2025, 6, 17), Fault::BirthDate},
        {"born today", MakeIdCardNumber(2025, 6, 16), Fault::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IdCardNumber::Check(c.number, today), c.fault) << c.number;
    }
}

}  // namespace
}  // namespace quistel
