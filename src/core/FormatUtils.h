#pragma once

#include <string>

namespace quistel {

class FormatUtils {
public:
    // A gold amount as a short text: 9999 stays 9999, 12345 is 12.35K, the largest int 2147.48M.
    static std::string FormatMoney(int value);
};

}  // namespace quistel
