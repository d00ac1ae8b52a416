#include "config/TableText.h"

#include <charconv>
#include <cstring>

namespace quistel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0. The second byte's
// range is what rules out overlong forms, surrogates and code points past U+10FFFF.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < secondLow || byte(1) > secondHigh) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::optional<std::int32_t> TableText::ParseInt32(std::string_view text) {
    // Most cells are a few plain digits, which no blank, sign or overflow can spoil.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t value = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
        if (i == text.size()) return value;
    }
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::size_t> TableText::FirstInvalidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of ASCII go eight bytes at a time.
        std::uint64_t eight = 0;
        while (text.size() - at >= 8 && (std::memcpy(&eight, text.data() + at, 8), (eight & 0x8080808080808080) == 0))
            at += 8;
        if (at == text.size()) break;
        const std::size_t length = SequenceLength(text.substr(at));
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

bool TableText::IsCellText(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    std::size_t at = 0;
    while (at < text.size()) {
        // Eight bytes of ASCII without a NUL at a time.
        std::uint64_t eight = 0;
        while (text.size() - at >= 8 && (std::memcpy(&eight, text.data() + at, 8),
                                          ((eight | ((eight - kOnes) & ~eight)) & kHighs) == 0))
            at += 8;
        if (at == text.size()) break;
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead == 0) return false;
        // Chinese text and its full-width punctuation are three-byte sequences whose second
        // byte may be any continuation byte (unlike after E0 and ED).
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && text.size() - at >= 3 &&
            (text[at + 1] & 0xC0) == 0x80 && (text[at + 2] & 0xC0) == 0x80) {
            if (lead == 0xEF && text.compare(at, 3, "\xEF\xBB\xBF") == 0) return false;
            at += 3;
            continue;
        }
        const std::size_t length = SequenceLength(text.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::vector<std::string> TableText::Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view TableText::StripQuotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

std::optional<std::vector<std::string>> TableText::StepList(std::string_view text) {
    if (text.find('|') == std::string_view::npos) return std::nullopt;
    return Split(StripQuotes(text), '|');
}

}  // namespace quistel
