#include "core/FormatUtils.h"

#include <fmt/format.h>

namespace quistel {

std::string FormatUtils::FormatMoney(int value) {
    static const char* const kSuffixes[] = {"", "K", "M", "G", "T", "P", "E", "Z", "Y", "B", "N", "D"};
    constexpr int kSuffixCount = 12;
    // The steps are taken in single precision, as the amounts shown were always computed.
    float x = static_cast<float>(value);
    int index = 0;
    while (x >= 10000.0f && index < kSuffixCount) {
        x /= 1000.0f;
        ++index;
    }
    if (index == kSuffixCount) return fmt::format("{:.1f}U", static_cast<double>(x));
    if (index == 0) return std::to_string(value);
    return fmt::format("{:.2f}{}", static_cast<double>(x), kSuffixes[index]);
}

}  // namespace quistel
