#pragma once

#include <string>

#include "ui/BaseWindow.h"

namespace quistel {

// The card that celebrates a piece just assembled: its picture in a ring of turning light, its
// name and description.
class SpecialFurnitureUnlockWindow : public BaseWindow {
  public:
    static constexpr double kTurnSeconds = 12;

    void RegisterUIEvent() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetData(const std::string& name, const std::string& desc, const std::string& icon);
};

}  // namespace quistel
