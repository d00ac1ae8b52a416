#include "engine/widgets/LineBreaker.h"

#include <algorithm>
#include <string_view>

#include "engine/TextMeasurer.h"
#include "engine/Utf8.h"
#include "engine/widgets/Graphemes.h"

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

// One paragraph (no "\n" inside) with what breaking it needs: its characters, each one's
// advance, measured only when a line reaches it, where spaces end and begin, and the break
// rules between characters. Positions count characters, not code points.
class Paragraph {
  public:
    Paragraph(std::string_view text, const LineBreaker::Style& style, const TextMeasurer& measurer)
        : cps_(Utf8::Decode(text)),
          starts_(Graphemes::Split(cps_)),
          style_(style),
          measurer_(measurer) {
        const std::size_t n = Size();
        advance_.assign(n, -1);
        nextVisible_.resize(n + 1);
        visibleEnd_.resize(n + 1);
        nextVisible_[n] = n;
        for (std::size_t i = n; i-- > 0;)
            nextVisible_[i] = LineBreaker::IsSpace(At(i)) ? nextVisible_[i + 1] : i;
        visibleEnd_[0] = 0;
        for (std::size_t i = 1; i <= n; ++i)
            visibleEnd_[i] = LineBreaker::IsSpace(At(i - 1)) ? visibleEnd_[i - 1] : i;
    }

    std::size_t Size() const { return starts_.size() - 1; }
    // A character is what its first code point is.
    char32_t At(std::size_t i) const { return cps_[starts_[i]]; }

    float Advance(std::size_t i) const {
        if (advance_[i] < 0)
            advance_[i] = measurer_.Width(Text(i, i + 1), style_.fontSize, style_.bold);
        return advance_[i];
    }
    // The width of [from, to) without its trailing spaces, measured as one piece of text.
    float Whole(std::size_t from, std::size_t to) const {
        return measurer_.Width(Text(from, TrimEnd(from, to)), style_.fontSize, style_.bold);
    }
    std::size_t TrimEnd(std::size_t from, std::size_t to) const {
        return std::max(from, visibleEnd_[to]);
    }
    std::size_t SkipSpaces(std::size_t from) const { return nextVisible_[from]; }
    std::string Text(std::size_t from, std::size_t to) const {
        return Utf8::Encode(cps_, starts_[from], starts_[to]);
    }

    // May a line end before character i? It then ends at the last one that is no space and
    // the next begins at the first one that is no space.
    bool PunctuationAllows(std::size_t i) const {
        const std::size_t next = SkipSpaces(i);
        const std::size_t last = visibleEnd_[i];
        return !(next < Size() && LineBreaker::IsClosingPunctuation(At(next))) &&
               !(last > 0 && LineBreaker::IsOpeningPunctuation(At(last - 1)));
    }
    bool WordAllows(std::size_t i) const {
        if (IsWordChar(At(i - 1)) && IsWordChar(At(i))) return false;
        // "3.14" and "1,000" are one number.
        if (i >= 2 && IsDigit(At(i)) && (At(i - 1) == '.' || At(i - 1) == ',') &&
            IsDigit(At(i - 2)))
            return false;
        if (i + 1 < Size() && IsDigit(At(i - 1)) && (At(i) == '.' || At(i) == ',') &&
            IsDigit(At(i + 1)))
            return false;
        return true;
    }
    bool MayBreakBefore(std::size_t i) const { return PunctuationAllows(i) && WordAllows(i); }

    // At most one character that is neither punctuation nor space.
    bool IsOrphan(std::size_t from, std::size_t to) const {
        int letters = 0;
        for (std::size_t i = from; i < to; ++i)
            if (!IsPunctuation(At(i)) && !LineBreaker::IsSpace(At(i))) ++letters;
        return letters <= 1;
    }

  private:
    std::vector<char32_t> cps_;
    std::vector<std::size_t> starts_;
    mutable std::vector<float> advance_;
    // The first character at or after i that is no space.
    std::vector<std::size_t> nextVisible_;
    // Just after the last character before i that is no space.
    std::vector<std::size_t> visibleEnd_;
    LineBreaker::Style style_;
    const TextMeasurer& measurer_;
};

struct Span {
    std::size_t start;
    std::size_t end;
};

// The longest run from `start` that fits the width measured whole, always at least one
// character, so a width narrower than any character still moves on.
std::size_t Fitting(const Paragraph& p, std::size_t start, float width) {
    const std::size_t n = p.Size();
    // The characters one by one give a close guess; the line measured whole, as it is drawn,
    // says where it ends.
    std::size_t guess = start + 1;
    float used = p.Advance(start);
    while (guess < n && LineBreaker::Fits(used + p.Advance(guess), width))
        used += p.Advance(guess++);
    return LineBreaker::Largest(start + 1, guess, n, [&](std::size_t to) {
        return LineBreaker::Fits(p.Whole(start, to), width);
    });
}

// Where the line that begins at `start` ends: the next line begins there, after any spaces.
std::size_t LineEnd(const Paragraph& p, std::size_t start, float width) {
    const std::size_t n = p.Size();
    const std::size_t end = Fitting(p, start, width);
    if (end == n) return end;
    // A line holds at least one character besides the spaces that open it.
    const std::size_t first = p.SkipSpaces(start);
    for (std::size_t b = end; b > first; --b)
        if (p.MayBreakBefore(b)) return b;
    // A word longer than the line breaks inside, still keeping punctuation rules.
    for (std::size_t b = end; b > first; --b)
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
        if (!LineBreaker::Fits(below, width)) break;
        if (!p.MayBreakBefore(b)) continue;
        const float widest = std::max(run(from, p.TrimEnd(from, b)), below);
        if (widest < bestWidest) {
            best = b;
            bestWidest = widest;
        }
    }
    if (best == last.start || !LineBreaker::Fits(p.Whole(p.SkipSpaces(best), to), width)) return;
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
    // Spaces that open a paragraph stay only when its first character still fits after them.
    std::size_t start = 0;
    const std::size_t first = p.SkipSpaces(0);
    if (first > 0 && first < n && Fitting(p, 0, width) <= first) start = first;
    while (start < n && spans.size() < maxLines) {
        const std::size_t cut = LineEnd(p, start, width);
        spans.push_back({start, p.TrimEnd(start, cut)});
        start = p.SkipSpaces(cut);
    }
    if (balance && start >= n && spans.size() >= 2)
        Balance(p, spans[spans.size() - 2], spans.back(), width);
    for (const Span& span : spans) out.push_back(p.Text(span.start, span.end));
}

// The text between its "\n"s (a "\r" before one is no text), without the empty ones at the end.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    if (text.empty()) return out;
    std::size_t from = 0;
    while (true) {
        const auto nl = text.find('\n', from);
        auto line =
            text.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.push_back(line);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

}  // namespace

bool LineBreaker::Fits(float need, float room) {
    return need <= room + 0.01f + room * 1e-5f;
}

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
    for (std::string_view paragraph : Paragraphs(text)) lines.push_back(Graphemes::Tidy(paragraph));
    return lines;
}

std::vector<std::string> LineBreaker::Break(std::string_view text, float width, const Style& style,
                                            const TextMeasurer& measurer, std::size_t maxLines) {
    std::vector<std::string> out;
    for (std::string_view paragraph : Paragraphs(text)) {
        if (out.size() >= maxLines) break;
        BreakParagraph(Paragraph(paragraph, style, measurer), width, style.balance,
                       maxLines - out.size(), out);
    }
    return out;
}

}  // namespace quistel
