#include "engine/widgets/LineBreaker.h"

#include <algorithm>
#include <string_view>

#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"

namespace quistel {

namespace {

bool IsWordChar(char32_t cp) {
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
        cp == '_')
        return true;
    // Latin letters with accents (not the multiplication and division signs among them).
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

bool IsDigit(char32_t cp) {
    return cp >= '0' && cp <= '9';
}

bool IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

// May a line end before cps[i] (after cps[i - 1])?
bool PunctuationAllows(const std::vector<char32_t>& cps, std::size_t i) {
    return !LineBreaker::IsClosingPunctuation(cps[i]) &&
           !LineBreaker::IsOpeningPunctuation(cps[i - 1]);
}

bool WordAllows(const std::vector<char32_t>& cps, std::size_t i) {
    if (IsWordChar(cps[i - 1]) && IsWordChar(cps[i])) return false;
    // "3.14" and "1,000" are one number.
    if (i >= 2 && IsDigit(cps[i]) && (cps[i - 1] == '.' || cps[i - 1] == ',') &&
        IsDigit(cps[i - 2]))
        return false;
    if (i + 1 < cps.size() && IsDigit(cps[i - 1]) && (cps[i] == '.' || cps[i] == ',') &&
        IsDigit(cps[i + 1]))
        return false;
    return true;
}

void BreakParagraph(const std::vector<char32_t>& cps, float width, float fontSize,
                    const TextMeasurer& measurer, bool bold, std::vector<std::string>& out) {
    const std::size_t n = cps.size();
    if (n == 0) {
        out.emplace_back();
        return;
    }
    std::vector<float> advance(n);
    for (std::size_t i = 0; i < n; ++i)
        advance[i] = measurer.Width(Utf8::Encode(cps[i]), fontSize, bold);

    std::size_t start = 0;
    while (start < n) {
        // The longest run from `start` that fits; always at least one character, so a width
        // narrower than any character still moves on.
        std::size_t end = start + 1;
        float used = advance[start];
        while (end < n && used + advance[end] <= width) used += advance[end++];
        std::size_t cut = end;
        if (end < n && !IsSpace(cps[end])) {
            cut = 0;
            for (std::size_t b = end; b > start; --b) {
                if (PunctuationAllows(cps, b) && WordAllows(cps, b)) {
                    cut = b;
                    break;
                }
            }
            // A word longer than the line breaks inside, still keeping punctuation rules.
            if (cut == 0) {
                for (std::size_t b = end; b > start; --b) {
                    if (PunctuationAllows(cps, b)) {
                        cut = b;
                        break;
                    }
                }
            }
            // Nothing can move down: the closing marks hang past the edge.
            if (cut == 0) {
                cut = end;
                while (cut < n && !PunctuationAllows(cps, cut)) ++cut;
            }
        }
        std::size_t last = cut;
        while (last > start && IsSpace(cps[last - 1])) --last;
        out.push_back(Utf8::Encode(cps, start, last));
        start = cut;
        while (start < n && IsSpace(cps[start])) ++start;
    }
}

}  // namespace

bool LineBreaker::IsClosingPunctuation(char32_t cp) {
    static constexpr std::u32string_view kClosing =
        U"，。！？：；、）」』”’》〉…—·】〕〗］｝％．,.!?:;)]}%";
    return kClosing.find(cp) != std::u32string_view::npos;
}

bool LineBreaker::IsOpeningPunctuation(char32_t cp) {
    static constexpr std::u32string_view kOpening = U"（「『“‘《〈【〔〖［｛([{";
    return kOpening.find(cp) != std::u32string_view::npos;
}

std::vector<std::string> LineBreaker::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t from = 0;
    while (true) {
        auto nl = text.find('\n', from);
        auto line =
            text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

std::vector<std::string> LineBreaker::Break(std::string_view text, float width, float fontSize,
                                            const TextMeasurer& measurer, bool bold) {
    std::vector<std::string> out;
    for (const auto& paragraph : SplitLines(text))
        BreakParagraph(Utf8::Decode(paragraph), width, fontSize, measurer, bold, out);
    return out;
}

}  // namespace quistel
