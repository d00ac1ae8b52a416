#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/widgets/Signal.h"

namespace quistel {

class Node;
class ToggleGroup;

// An on/off switch; a tap flips it. Its checkmark child is shown while it is on. In a group
// at most one toggle is on, and exactly one unless the group allows switching all off.
class Toggle : public Component {
  public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    // Joins a group (or leaves it with nullptr); a toggle that is on turns the others off.
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const;

    bool interactable = true;
    // A child by path, or by name anywhere below the toggle.
    std::string checkmarkName = "Checkmark";
    Signal<bool> onValueChanged;

    void UpdateVisuals();

    void OnEnable() override { UpdateVisuals(); }
    void OnDestroy() override { SetGroup(nullptr); }
    bool CatchesPointer() const override { return true; }
    bool OnTap() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);

    bool isOn_ = false;
    std::weak_ptr<Node> groupNode_;
};

}  // namespace quistel
