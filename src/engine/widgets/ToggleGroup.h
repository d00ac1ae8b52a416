#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"

namespace quistel {

class Node;
class Toggle;

// Keeps the toggles that joined it exclusive: turning one on turns the others off.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    // The live members, in the order they joined.
    std::vector<Toggle*> Toggles() const;
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff(bool notify = true);
    // Exactly one on unless switching off is allowed: the first member is turned on when
    // none is, and only the first of several that are on stays on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

  private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

    std::vector<std::weak_ptr<Node>> members_;
};

}  // namespace quistel
