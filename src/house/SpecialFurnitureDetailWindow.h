#pragma once

#include <string>

#include "engine/Math.h"
#include "ui/BaseWindow.h"

namespace quistel {

class Node;

// One special piece in detail: its picture, level, fragments, description and buff, with the
// button its state allows: raise it (assembled), assemble it (enough fragments) or close.
class SpecialFurnitureDetailWindow : public BaseWindow {
  public:
    static constexpr const char* kLevelText = "{0}级";
    static constexpr const char* kMax = "Max";
    static constexpr const char* kUnavailableText = "暂未开放";
    static constexpr double kBarSeconds = 0.12;

    void RegisterUIEvent() override;
    void OnEnable() override;

    // Draws piece `key`; also the redraw after a raise.
    void InitData(const std::string& key);

    const std::string& Key() const { return key_; }
    // Where the fragment bar is going (0..1).
    float BarShare() const { return barShare_; }

  private:
    void SetButtons(bool up, bool compound, bool confirm);
    void MoveBar(float share);

    std::string key_;
    float barShare_ = -1;
    std::string upLabel_;
    Color upColor_;
    bool missingLogged_ = false;
};

}  // namespace quistel
