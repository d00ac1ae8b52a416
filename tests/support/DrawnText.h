#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/TextMeasurer.h"

namespace quistel::test {

// Where the backend puts the glyphs of a text command, in the command's own rectangle: the
// block of lines is placed by vAlign, each line's glyphs are one font size tall around the
// middle of its line height and as wide as the measurer says, placed by hAlign.
struct DrawnLine {
    std::string text;
    Rect glyphs;
};

inline std::vector<DrawnLine> DrawnLines(const DrawCommand& cmd, const TextMeasurer& measurer) {
    const float total = cmd.lineHeight * static_cast<float>(cmd.lines.size());
    float top = cmd.size.y;
    if (cmd.vAlign == VAlign::Middle) top -= (cmd.size.y - total) / 2;
    if (cmd.vAlign == VAlign::Bottom) top -= cmd.size.y - total;
    std::vector<DrawnLine> out;
    for (std::size_t i = 0; i < cmd.lines.size(); ++i) {
        const float w = measurer.Width(cmd.lines[i], cmd.fontSize, cmd.bold);
        float x = 0;
        if (cmd.hAlign == HAlign::Center) x = (cmd.size.x - w) / 2;
        if (cmd.hAlign == HAlign::Right) x = cmd.size.x - w;
        const float middle = top - cmd.lineHeight * (static_cast<float>(i) + 0.5f);
        out.push_back({cmd.lines[i], Rect{x, middle - cmd.fontSize / 2, w, cmd.fontSize}});
    }
    return out;
}

// Each drawn line whose glyphs leave the command's rectangle, said as text; nothing when the
// text stays inside. An empty line has no glyphs and cannot leave.
inline std::vector<std::string> LinesOutsideTheBox(const DrawCommand& cmd,
                                                   const TextMeasurer& measurer,
                                                   float slack = 0.01f) {
    std::vector<std::string> out;
    for (const auto& line : DrawnLines(cmd, measurer)) {
        if (line.text.empty()) continue;
        const Rect& g = line.glyphs;
        if (g.x < -slack || g.y < -slack || g.x + g.w > cmd.size.x + slack ||
            g.y + g.h > cmd.size.y + slack)
            out.push_back("\"" + line.text + "\" at x " + std::to_string(g.x) + ".." +
                          std::to_string(g.x + g.w) + ", y " + std::to_string(g.y) + ".." +
                          std::to_string(g.y + g.h) + " in a box of " + std::to_string(cmd.size.x) +
                          " x " + std::to_string(cmd.size.y));
    }
    return out;
}

}  // namespace quistel::test
