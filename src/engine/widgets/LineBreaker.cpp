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

bool IsPunctuation(char32_t cp) {
    return LineBreaker::IsClosingPunctuation(cp) || LineBreaker::IsOpeningPunctuation(cp);
}

// One paragraph (no "\n" inside) with what breaking it needs: each character's advance,
// measured only when a line reaches it, and the break rules between characters.
class Paragraph {
  public:
    Paragraph(std::string_view text, const LineBreaker::Style& style, const TextMeasurer& measurer)
        : cps_(Utf8::Decode(text)), advance_(cps_.size(), -1), style_(style), measurer_(measurer) {}

    std::size_t Size() const { return cps_.size(); }
    char32_t At(std::size_t i) const { return cps_[i]; }

    float Advance(std::size_t i) const {
        if (advance_[i] < 0)
            advance_[i] = measurer_.Width(Utf8::Encode(cps_[i]), style_.fontSize, style_.bold);
        return advance_[i];
    }
    float Sum(std::size_t from, std::size_t to) const {
        float sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += Advance(i);
        return sum;
    }
    // The width of [from, to) without its trailing spaces, measured as one piece of text.
    float Whole(std::size_t from, std::size_t to) const {
        return measurer_.Width(Utf8::Encode(cps_, from, TrimEnd(from, to)), style_.fontSize,
                               style_.bold);
    }
    std::size_t TrimEnd(std::size_t from, std::size_t to) const {
        while (to > from && LineBreaker::IsSpace(cps_[to - 1])) --to;
        return to;
    }
    std::size_t SkipSpaces(std::size_t from) const {
        while (from < cps_.size() && LineBreaker::IsSpace(cps_[from])) ++from;
        return from;
    }
    std::string Text(std::size_t from, std::size_t to) const {
        return Utf8::Encode(cps_, from, to);
    }

    // May a line end before cps[i] (after cps[i - 1])?
    bool PunctuationAllows(std::size_t i) const {
        return !LineBreaker::IsClosingPunctuation(cps_[i]) &&
               !LineBreaker::IsOpeningPunctuation(cps_[i - 1]);
    }
    bool WordAllows(std::size_t i) const {
        if (IsWordChar(cps_[i - 1]) && IsWordChar(cps_[i])) return false;
        // "3.14" and "1,000" are one number.
        if (i >= 2 && IsDigit(cps_[i]) && (cps_[i - 1] == '.' || cps_[i - 1] == ',') &&
            IsDigit(cps_[i - 2]))
            return false;
        if (i + 1 < cps_.size() && IsDigit(cps_[i - 1]) && (cps_[i] == '.' || cps_[i] == ',') &&
            IsDigit(cps_[i + 1]))
            return false;
        return true;
    }
    bool MayBreakBefore(std::size_t i) const { return PunctuationAllows(i) && WordAllows(i); }

    // At most one character that is neither punctuation nor space.
    bool IsOrphan(std::size_t from, std::size_t to) const {
        int letters = 0;
        for (std::size_t i = from; i < to; ++i)
            if (!IsPunctuation(cps_[i]) && !LineBreaker::IsSpace(cps_[i])) ++letters;
        return letters <= 1;
    }

  private:
    std::vector<char32_t> cps_;
    mutable std::vector<float> advance_;
    LineBreaker::Style style_;
    const TextMeasurer& measurer_;
};

struct Span {
    std::size_t start;
    std::size_t end;
};

// Where the line that begins at `start` ends: the next line begins there, after any spaces.
std::size_t LineEnd(const Paragraph& p, std::size_t start, float width) {
    const std::size_t n = p.Size();
    // The longest run that fits, always at least one character, so a width narrower than
    // any character still moves on.
    std::size_t end = start + 1;
    float used = p.Advance(start);
    while (end < n && used + p.Advance(end) <= width) used += p.Advance(end++);
    // Measured whole, a line is a little wider or narrower than its characters one by one.
    while (end < n && p.Whole(start, end + 1) <= width) ++end;
    while (end > start + 1 && p.Whole(start, end) > width) --end;
    if (end == n || LineBreaker::IsSpace(p.At(end))) return end;
    for (std::size_t b = end; b > start; --b)
        if (p.MayBreakBefore(b)) return b;
    // A word longer than the line breaks inside, still keeping punctuation rules.
    for (std::size_t b = end; b > start; --b)
        if (p.PunctuationAllows(b)) return b;
    // Nothing can move down: the closing marks hang past the edge.
    std::size_t cut = end;
    while (cut < n && !p.PunctuationAllows(cut)) ++cut;
    return cut;
}

// Moves characters down from the line before the last until the two are as even as the
// break rules let them be, when the last would hold one character alone.
void Balance(const Paragraph& p, Span& before, Span& last, float width) {
    if (!p.IsOrphan(last.start, last.end)) return;
    const std::size_t from = before.start;
    const std::size_t to = last.end;
    std::vector<float> sum(to - from + 1, 0);
    for (std::size_t i = from; i < to; ++i) sum[i - from + 1] = sum[i - from] + p.Advance(i);
    auto run = [&](std::size_t a, std::size_t b) { return sum[b - from] - sum[a - from]; };
    std::size_t best = last.start;
    float bestWidest = std::max(run(from, before.end), run(last.start, to));
    for (std::size_t b = last.start - 1; b > from; --b) {
        const float below = run(p.SkipSpaces(b), to);
        if (below > width) break;
        if (!p.MayBreakBefore(b)) continue;
        const float widest = std::max(run(from, p.TrimEnd(from, b)), below);
        if (widest < bestWidest) {
            best = b;
            bestWidest = widest;
        }
    }
    if (best == last.start || p.Whole(p.SkipSpaces(best), to) > width) return;
    before.end = p.TrimEnd(from, best);
    last.start = p.SkipSpaces(best);
}

void BreakParagraph(const Paragraph& p, float width, bool balance, std::size_t maxLines,
                    std::vector<std::string>& out) {
    const std::size_t n = p.Size();
    if (n == 0) {
        out.emplace_back();
        return;
    }
    std::vector<Span> spans;
    std::size_t start = 0;
    while (start < n && spans.size() < maxLines) {
        const std::size_t cut = LineEnd(p, start, width);
        spans.push_back({start, p.TrimEnd(start, cut)});
        start = p.SkipSpaces(cut);
    }
    if (balance && start >= n && spans.size() >= 2)
        Balance(p, spans[spans.size() - 2], spans.back(), width);
    for (const Span& span : spans) out.push_back(p.Text(span.start, span.end));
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

bool LineBreaker::IsSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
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

std::vector<std::string> LineBreaker::Break(std::string_view text, float width, const Style& style,
                                            const TextMeasurer& measurer, std::size_t maxLines) {
    std::vector<std::string> out;
    for (const auto& paragraph : SplitLines(text)) {
        if (out.size() >= maxLines) break;
        BreakParagraph(Paragraph(paragraph, style, measurer), width, style.balance,
                       maxLines - out.size(), out);
    }
    return out;
}

}  // namespace quistel
