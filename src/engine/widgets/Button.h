#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/widgets/Signal.h"

namespace quistel {

// Runs its tap handlers, in the order they were added, when a tap reaches it. A button that
// is not interactable still takes the tap, so nothing behind it reacts, but runs nothing.
class Button : public Component {
  public:
    using ListenerId = Signal<>::Id;

    ListenerId AddListener(std::function<void()> handler) {
        return onClick.AddListener(std::move(handler));
    }
    bool RemoveListener(ListenerId id) { return onClick.RemoveListener(id); }
    void RemoveAllListeners() { onClick.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return onClick.ListenerCount(); }

    // What a tap does: the handlers run unless the button is not interactable. A handler may
    // destroy the button; the ones after it then do not run.
    void Click();

    bool interactable = true;
    Signal<> onClick;

    bool CatchesPointer() const override { return true; }
    bool OnTap() override;
};

}  // namespace quistel
