#include "engine/widgets/Image.h"

#include <algorithm>

#include "engine/Node.h"

namespace quistel {

void Image::Draw(DrawList& list) const {
    Vec2 size = GetNode().RectSize();
    if (picture.empty()) {
        if (color.a == 0 && (borderWidth <= 0 || borderColor.a == 0)) return;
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
