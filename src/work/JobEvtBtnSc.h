#pragma once

#include <optional>

#include "config/EventCfgSon.h"
#include "engine/Component.h"

namespace quistel {

// One of the lobby's job-event buttons in the book column: it shows an event's icon, pops in
// when an event is offered and opens the event window on a tap. A hidden button leaves the
// column's layout and waits off-screen.
class JobEvtBtnSc : public Component {
  public:
    static constexpr float kParkX = -2000;

    // Offers an event: back into the layout, counted for the day, its icon popping in.
    void show(const EventCfgSon& ecs);
    // Out of the layout and parked off-screen.
    void hide();
    bool IsHiding() const;
    // The event shown, or nullptr while hidden.
    const EventCfgSon* Event() const;

    bool CatchesPointer() const override { return true; }
    bool OnTap() override;

  private:
    std::optional<EventCfgSon> ecs_;
    bool hiding_ = true;
};

}  // namespace quistel
