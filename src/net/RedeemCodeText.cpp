#include "net/RedeemCodeText.h"

#include <charconv>

namespace quistel {

namespace {

// Blanks the player cannot see beside the ASCII ones: the ideographic space an input method
// types, and the no-break space, zero-width space and byte-order mark a code copied from a web
// page or a chat brings along.
constexpr std::string_view kWideBlanks[] = {"\xE3\x80\x80", "\xC2\xA0", "\xE2\x80\x8B",
                                            "\xEF\xBB\xBF"};

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The length of the blank the text starts (or ends) with, 0 for none.
std::size_t LeadingBlank(std::string_view text) {
    if (IsAsciiBlank(text.front())) return 1;
    for (std::string_view blank : kWideBlanks)
        if (text.starts_with(blank)) return blank.size();
    return 0;
}

std::size_t TrailingBlank(std::string_view text) {
    if (IsAsciiBlank(text.back())) return 1;
    for (std::string_view blank : kWideBlanks)
        if (text.ends_with(blank)) return blank.size();
    return 0;
}

// The ASCII character of a full-width form (U+FF01 to U+FF5E, what an input method types in
// its full-width mode) at the start of the text, or nothing.
std::optional<char> FullWidthAscii(std::string_view text) {
    if (text.size() < 3 || text[0] != '\xEF') return std::nullopt;
    const auto second = static_cast<unsigned char>(text[1]);
    const auto third = static_cast<unsigned char>(text[2]);
    if (second == 0xBC && third >= 0x81 && third <= 0xBF) return static_cast<char>(third - 0x60);
    if (second == 0xBD && third >= 0x80 && third <= 0x9E) return static_cast<char>(third - 0x20);
    return std::nullopt;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A positive decimal number that fits an int, blanks around it allowed.
std::optional<int> PositiveNumber(std::string_view text) {
    text = RedeemCodeText::Trim(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::string_view RedeemCodeText::Trim(std::string_view typed) {
    while (!typed.empty()) {
        const std::size_t blank = LeadingBlank(typed);
        if (blank == 0) break;
        typed.remove_prefix(blank);
    }
    while (!typed.empty()) {
        const std::size_t blank = TrailingBlank(typed);
        if (blank == 0) break;
        typed.remove_suffix(blank);
    }
    return typed;
}

std::optional<std::string> RedeemCodeText::Normalise(std::string_view typed) {
    std::string_view code = Trim(typed);
    std::string normal;
    while (!code.empty()) {
        char c = code.front();
        if (const std::optional<char> ascii = FullWidthAscii(code)) {
            c = *ascii;
            code.remove_prefix(3);
        } else {
            code.remove_prefix(1);
        }
        if (normal.size() == kMaxCodeLength || (!IsLetterOrDigit(c) && c != '-' && c != '_'))
            return std::nullopt;
        normal.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (normal.empty()) return std::nullopt;
    return normal;
}

bool RedeemCodeText::IsRequestId(std::string_view id) {
    if (id.size() < kMinRequestIdLength || id.size() > kMaxRequestIdLength) return false;
    for (char c : id)
        if (!IsLetterOrDigit(c) && c != '-') return false;
    return true;
}

std::optional<std::vector<RedeemCodeText::Reward>> RedeemCodeText::ParseRewards(
    std::string_view text) {
    std::vector<Reward> rewards;
    while (true) {
        const std::size_t end = text.find(';');
        const std::string_view part = text.substr(0, end);
        const std::size_t bar = part.find('|');
        if (bar == std::string_view::npos) return std::nullopt;
        const auto item = PositiveNumber(part.substr(0, bar));
        const auto count = PositiveNumber(part.substr(bar + 1));
        if (!item || !count || rewards.size() == kMaxRewards) return std::nullopt;
        rewards.push_back({*item, *count});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return rewards;
}

std::string RedeemCodeText::FormatRewards(const std::vector<Reward>& rewards) {
    std::string text;
    for (const Reward& reward : rewards) {
        if (!text.empty()) text += ';';
        text += std::to_string(reward.itemId);
        text += '|';
        text += std::to_string(reward.count);
    }
    return text;
}

}  // namespace quistel
