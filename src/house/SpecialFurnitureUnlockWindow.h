#pragma once

#include <string>

#include "ui/BaseWindow.h"

namespace quistel {

// The card that celebrates a piece just assembled: its picture, name and description.
class SpecialFurnitureUnlockWindow : public BaseWindow {
  public:
    void RegisterUIEvent() override;

    void SetData(const std::string& name, const std::string& desc, const std::string& icon);
};

}  // namespace quistel
