#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quistel {

// Reading the texts of table cells: integers, and compound cells that use "|" between the
// parts of one entry and ";" between entries.
class TableText {
public:
    // A decimal integer with an optional sign and blanks around it that fits in 32 bits;
    // nothing for anything else (an empty text included).
    static std::optional<std::int32_t> ParseInt32(std::string_view text);

    // Splits at every separator and keeps empty parts: "a||b" gives three parts, "" gives one.
    static std::vector<std::string> Split(std::string_view text, char separator);

    // Where the first byte that does not start a well-formed UTF-8 sequence lies (from 0):
    // overlong forms, surrogates, code points past U+10FFFF and cut-off sequences included.
    // Nothing when the whole text is UTF-8.
    static std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

    // Whether the whole text is UTF-8 with no NUL and no byte-order mark in it, in one pass:
    // what every cell of a table has to be.
    static bool IsCellText(std::string_view text);

    // Removes the double quotes the table export may put around a cell: every quote at the
    // start and every quote at the end.
    static std::string_view StripQuotes(std::string_view text);

    // A per-step list ("100|200|300", perhaps quoted): the quote-stripped parts, or nothing
    // when the text holds no "|", which means the record has no steps at all.
    static std::optional<std::vector<std::string>> StepList(std::string_view text);
};

}  // namespace quistel
