#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace quistel {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class FillMethod { None, Horizontal, Vertical, Radial };

// One thing to draw. `transform` maps the item's own rectangle [0, size.x] x [0, size.y]
// (y up) to canvas coordinates (the 720 x 1280 logical screen, origin bottom-left, y up);
// the backend turns that into pixels. `color` already carries the node's opacity.
struct DrawCommand {
    enum class Kind { Box, Picture, Text };
    Kind kind = Kind::Box;
    Affine2D transform;
    Vec2 size;
    Color color;
    // Box: a filled rectangle with rounded corners; an outline when borderWidth > 0.
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor;
    // Picture: a file of a resource group, tinted by `color`. A missing one is drawn by the
    // backend as a tidy placeholder with the name in small text.
    std::string group;
    std::string name;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    // Text: lines already broken to fit the width, drawn from the top of the rectangle.
    std::vector<std::string> lines;
    float fontSize = 28;
    float lineHeight = 35;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool bold = false;
    // Clip to this canvas rectangle (a scroll view's viewport).
    bool clipped = false;
    Rect clip;

    // The same thing drawn the same way, field by field (a NaN never equals itself).
    bool operator==(const DrawCommand& other) const;
};

class DrawList {
public:
    void Add(DrawCommand command) { commands_.push_back(std::move(command)); }
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    void Clear() { commands_.clear(); }
    std::size_t Size() const { return commands_.size(); }
    bool operator==(const DrawList& other) const { return commands_ == other.commands_; }

    // Set by the engine while it walks a node: the node's map and opacity, and the clip of
    // any masking parent. Components draw in their node's own coordinates through these.
    Affine2D currentTransform;
    float currentOpacity = 1;
    bool currentClipped = false;
    Rect currentClip;

    // Fills in transform, opacity and clip from the current node.
    DrawCommand Prepare(DrawCommand::Kind kind, Vec2 size, Color color) const;

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace quistel
