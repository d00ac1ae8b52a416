#pragma once

#include "config/SmallFurniture.h"
#include "ui/BaseWindow.h"

namespace quistel {

// One decoration in detail: its picture, name, description and what it does for the flat.
class SmallFurnitureDetailWindow : public BaseWindow {
  public:
    static constexpr const char* kPictureGroup = "xiaowujian";

    void RegisterUIEvent() override;

    void InitData(const SmallFurniture& tmpInfo);
};

}  // namespace quistel
