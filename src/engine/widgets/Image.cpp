#include "engine/widgets/Image.h"

#include <algorithm>

#include "engine/Node.h"

namespace quistel {

void Image::Draw(DrawList& list) const {
    Vec2 size = GetNode().RectSize();
    if (picture.empty()) {
        if (color.a == 0 && (borderWidth <= 0 || borderColor.a == 0)) return;
        // A filled plain box is a bar: the filled part is a box of its own, from the left or
        // from the bottom.
        const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (fillMethod == FillMethod::Horizontal) size.x *= amount;
        if (fillMethod == FillMethod::Vertical) size.y *= amount;
        if (!(size.x > 0) || !(size.y > 0)) return;
        auto command = list.Prepare(DrawCommand::Kind::Box, size, color);
        command.cornerRadius = cornerRadius;
        command.borderWidth = borderWidth;
        command.borderColor = borderColor.WithAlpha(list.currentOpacity);
        list.Add(std::move(command));
        return;
    }
    auto command = list.Prepare(DrawCommand::Kind::Picture, size, color);
    command.group = group;
    command.name = picture;
    command.fillMethod = fillMethod;
    command.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
    command.preserveAspect = preserveAspect;
    list.Add(std::move(command));
}

}  // namespace quistel
