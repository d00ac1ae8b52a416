#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// UTF-8 in and out; broken bytes decode as U+FFFD instead of failing.
class Utf8 {
public:
    static std::vector<char32_t> Decode(std::string_view text);
    static std::string Encode(char32_t cp);
    static std::string Encode(const std::vector<char32_t>& cps, std::size_t from = 0, std::size_t to = std::string::npos);
    // East Asian wide and full-width characters.
    static bool IsWide(char32_t cp);
};

}  // namespace quistel
