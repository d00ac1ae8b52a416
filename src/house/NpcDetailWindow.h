#pragma once

#include "config/NpcConfig.h"
#include "ui/BaseWindow.h"

namespace quistel {

// One character on a tall card: its bust, greyed until its story is played, its name, its
// description and its pieces. Its button closes the card, or unlocks the character while
// enough pieces are held.
class NpcDetailWindow : public BaseWindow {
  public:
    static constexpr const char* kPictureGroup = "npc";
    static constexpr const char* kGreySuffix = "_gray";
    static constexpr const char* kConfirmText = "确定";
    static constexpr const char* kUnlockText = "解锁";

    void RegisterUIEvent() override;

    // Shows the character with its story progress p (0..1).
    void InitData(const NpcConfig& info, float p);
};

}  // namespace quistel
