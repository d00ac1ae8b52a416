#pragma once

#include <string>

#include "engine/Component.h"

namespace quistel {

class Label;
class Node;

// The gold tip of quick work (template "GoldCoinWindow"): shows the amount, rises, fades and
// is destroyed.
class GoldCoinTipWindow : public Component {
  public:
    static constexpr const char* kTemplate = "GoldCoinWindow";
    static constexpr float kRiseToY = 50;
    static constexpr double kRiseSeconds = 1.25;
    static constexpr double kFadeAfter = 1.0;
    static constexpr double kFadeSeconds = 0.25;

    // A copy of the template under `parent` with this component on it, already playing;
    // nothing when the template is missing.
    static GoldCoinTipWindow* Show(Node& parent, const std::string& goldStr);

    void ShowGold(const std::string& goldStr);

    Label* gold = nullptr;
};

}  // namespace quistel
