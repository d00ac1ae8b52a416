#include "support/TextContrastCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/TextMeasurer.h"
#include "engine/TweenManager.h"

namespace quistel::test {

namespace {

// Where the things drawn over a text leave less than this share of it showing, the player
// sees no text there, only a ghost of one.
constexpr double kLeastShowing = 0.1;
// Where across a line's glyphs, and how far above and below its middle (in font sizes).
constexpr float kAcross[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
constexpr float kAbove[] = {0.0f, 0.25f, -0.25f};

struct Sample {
    Vec2 point;
    std::size_t line;
};

// A text drawn part way faded while a tween plays on it or on a parent is a notice coming or
// going (a banner, a payment rising over the lobby): it is read once it is there, not on its
// way. A text left faded for good is still measured.
bool FadingInPassing(const Node& node) {
    const auto& tweens = Engine::Get().Service<TweenManager>();
    for (const Node* n = &node; n != nullptr; n = n->Parent())
        if (n->opacity < 1 && tweens.IsTweening(*n)) return true;
    return false;
}

bool OnCanvas(Vec2 p) {
    return p.x >= 0 && p.x < Engine::kScreenWidth && p.y > 0 && p.y <= Engine::kScreenHeight;
}

// The sample points of a text command, placed as the renderer places its lines.
std::vector<Sample> SamplesOf(const DrawCommand& text) {
    const float lineHeight = text.lineHeight > 0 && std::isfinite(text.lineHeight)
                                 ? text.lineHeight
                                 : text.fontSize * 1.3f;
    const float total = lineHeight * static_cast<float>(text.lines.size());
    float top = text.size.y;
    if (text.vAlign == VAlign::Middle) top -= (text.size.y - total) / 2;
    if (text.vAlign == VAlign::Bottom) top -= text.size.y - total;
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const float w = TextMeasurer::Current().Width(text.lines[i], text.fontSize, text.bold);
        if (w <= 0) continue;
        float x = 0;
        if (text.hAlign == HAlign::Center) x = (text.size.x - w) / 2;
        if (text.hAlign == HAlign::Right) x = text.size.x - w;
        const float middle = top - lineHeight * (static_cast<float>(i) + 0.5f);
        for (float across : kAcross)
            for (float above : kAbove) {
                const Vec2 p =
                    text.transform.Apply({x + w * across, middle + text.fontSize * above});
                if (OnCanvas(p) && (!text.clipped || text.clip.Contains(p)))
                    samples.push_back({p, i});
            }
    }
    return samples;
}

}  // namespace

std::string TextContrastCheck::Result::Describe() const {
    std::string text = fmt::format("{} \"{}\": {}", node, line, ColorContrast::Hex(color));
    if (color.a != 255 || !(seen == color))
        text += fmt::format(" (seen {})", ColorContrast::Hex(seen));
    // Cut, not rounded, to two places: a ratio just short of the least must not read as it.
    text += fmt::format(" on {} ({}) = {:.2f}:1", ColorContrast::Hex(background), backgroundNode,
                        std::floor(ratio * 100) / 100);
    return text;
}

std::vector<TextContrastCheck::Result> TextContrastCheck::Measure(const SourcedDrawList& list) {
    const auto& commands = list.Commands();
    std::vector<Rect> bounds;
    bounds.reserve(commands.size());
    for (const auto& c : commands) bounds.push_back(c.transform.Bounds(c.size));

    std::vector<Result> results;
    for (std::size_t t = 0; t < commands.size(); ++t) {
        const DrawCommand& text = commands[t];
        if (text.kind != DrawCommand::Kind::Text || text.color.a == 0 || !(text.fontSize > 0))
            continue;
        if (FadingInPassing(list.NodeOf(t))) continue;
        std::vector<Sample> samples = SamplesOf(text);
        std::vector<Vec2> points;
        for (const Sample& s : samples) points.push_back(s.point);
        const Rect area = bounds[t];

        // Later things first: where they hide the text it is dropped, elsewhere what they lay
        // over it is kept for the end.
        std::vector<bool> hidden(points.size(), false);
        std::vector<double> showing(points.size(), 1);
        std::vector<std::pair<std::size_t, std::vector<Color>>> tints;
        for (std::size_t j = t + 1; j < commands.size(); ++j) {
            if (commands[j].kind == DrawCommand::Kind::Text || !bounds[j].Overlaps(area)) continue;
            auto colors = compositor_.ColorsAt(commands[j], points);
            bool tints_any = false;
            for (std::size_t k = 0; k < points.size(); ++k) {
                showing[k] *= 1 - colors[k].a / 255.0;
                if (showing[k] < kLeastShowing) hidden[k] = true;
                // A veil that takes the taps, however faint (a dialog's dim, the chapter's card,
                // the input mask), sets what is behind it aside: none of that can be used until
                // the veil goes. A tap zone drawn in no colour at all is no veil.
                if (list.TakesTaps(j) && colors[k].a > 0) hidden[k] = true;
                tints_any = tints_any || colors[k].a > 0;
            }
            if (tints_any) tints.emplace_back(j, std::move(colors));
        }

        std::vector<Color> background(points.size(), CanvasCompositor::kCanvas);
        std::vector<std::optional<std::size_t>> topmost(points.size());
        for (std::size_t j = 0; j < t; ++j) {
            if (commands[j].kind == DrawCommand::Kind::Text || !bounds[j].Overlaps(area)) continue;
            const auto colors = compositor_.ColorsAt(commands[j], points);
            for (std::size_t k = 0; k < points.size(); ++k) {
                if (colors[k].a == 0) continue;
                background[k] = ColorContrast::Over(colors[k], background[k]);
                topmost[k] = j;
            }
        }

        std::optional<Result> worst;
        for (std::size_t k = 0; k < points.size(); ++k) {
            if (hidden[k]) continue;
            Color under = background[k];
            Color seen = ColorContrast::Over(text.color, under);
            for (const auto& [j, colors] : tints) {
                under = ColorContrast::Over(colors[k], under);
                seen = ColorContrast::Over(colors[k], seen);
            }
            const double ratio = ColorContrast::Ratio(seen, under);
            if (worst && worst->ratio <= ratio) continue;
            worst = Result{list.NodeOf(t).Path(),
                           text.lines[samples[k].line],
                           text.color,
                           seen,
                           under,
                           topmost[k] ? list.NodeOf(*topmost[k]).Path() : std::string("the canvas"),
                           ratio};
        }
        if (worst) results.push_back(std::move(*worst));
    }
    return results;
}

}  // namespace quistel::test
