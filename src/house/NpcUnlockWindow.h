#pragma once

#include <string>

#include "ui/BaseWindow.h"

namespace quistel {

// The card that celebrates a character just unlocked. It is kept after closing and filled
// anew for the next one.
class NpcUnlockWindow : public BaseWindow {
  public:
    static constexpr const char* kPictureGroup = "npc";

    void RegisterUIEvent() override;

    void SetData(const std::string& npcName, const std::string& desc, const std::string& icon2);
};

}  // namespace quistel
