#include "net/RedeemCodeText.h"

#include <charconv>

namespace quistel {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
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
    for (bool trimmed = true; trimmed && !typed.empty();) {
        trimmed = false;
        if (IsAsciiBlank(typed.front())) {
            typed.remove_prefix(1);
            trimmed = true;
        } else if (typed.starts_with(kIdeographicSpace)) {
            typed.remove_prefix(kIdeographicSpace.size());
            trimmed = true;
        }
        if (typed.empty()) break;
        if (IsAsciiBlank(typed.back())) {
            typed.remove_suffix(1);
            trimmed = true;
        } else if (typed.ends_with(kIdeographicSpace)) {
            typed.remove_suffix(kIdeographicSpace.size());
            trimmed = true;
        }
    }
    return typed;
}

std::optional<std::string> RedeemCodeText::Normalise(std::string_view typed) {
    const std::string_view code = Trim(typed);
    if (code.empty() || code.size() > kMaxCodeLength) return std::nullopt;
    std::string normal;
    normal.reserve(code.size());
    for (char c : code) {
        if (!IsLetterOrDigit(c) && c != '-' && c != '_') return std::nullopt;
        normal.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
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
