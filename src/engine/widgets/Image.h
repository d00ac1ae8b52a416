#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Math.h"

namespace quistel {

// A picture from a resource group, tinted and optionally filled part way; with no picture
// name it is a plain rounded box, which is how panels and backgrounds are drawn (filled
// across or upwards, a box is a bar). A picture
// that does not exist is the backend's to draw as a placeholder; the names stay as given.
class Image : public Component {
  public:
    Image() = default;
    Image(std::string pictureGroup, std::string pictureName)
        : group(std::move(pictureGroup)), picture(std::move(pictureName)) {}

    void SetPicture(std::string pictureGroup, std::string pictureName) {
        group = std::move(pictureGroup);
        picture = std::move(pictureName);
    }

    std::string group;
    std::string picture;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    bool preserveAspect = false;
    // The plain box's corners and outline.
    float cornerRadius = 0;
    float borderWidth = 0;
    Color borderColor{0, 0, 0, 255};
    // Whether the picture stops taps from reaching what lies below it.
    bool raycastTarget = true;

    void Draw(DrawList& list) const override;
    bool CatchesPointer() const override { return raycastTarget; }
};

}  // namespace quistel
