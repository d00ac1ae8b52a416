#pragma once

#include <string>

#include "core/EventManager.h"
#include "engine/Component.h"

namespace quistel {

class Label;

// The lobby's stamina label: the stamina number and, below the cap, the time to the next
// point. A tap opens the stamina video window.
class StrengthUISc : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool CatchesPointer() const override { return true; }
    bool OnTap() override;

    void Refresh();
    // The label text for this stamina and counter: "7\n 01:40", or "10\n " at the cap.
    static std::string Format(int strength, int cap, int countedSeconds, int period);

    Label* timeTxt = nullptr;

  private:
    void StopListening();
    EventManager::Callback onView_;
    bool listening_ = false;
};

}  // namespace quistel
