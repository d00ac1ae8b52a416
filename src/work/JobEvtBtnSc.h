#pragma once

#include <optional>

#include "config/EventCfgSon.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace quistel {

class Image;
class Node;

// One of the lobby's job-event buttons in the book column: it shows an event's icon, pops in
// when an event is offered and opens the event window on a tap. A hidden button is inactive,
// so the column's layout closes up over it, and waits off-screen.
class JobEvtBtnSc : public Component {
  public:
    static constexpr float kParkX = -2000;
    static constexpr const char* kIconGroup = "jobevt";
    static constexpr const char* kIconChild = "IconImg";
    static constexpr double kPopDelay = 0.06;
    static constexpr double kPopSeconds = 0.8;
    static constexpr float kPopFromRight = 50;

    // Offers an event: back into the layout, counted for the day, its icon popping in.
    void show(const EventCfgSon& ecs);
    // Out of the layout and parked off-screen.
    void hide();
    bool IsHiding() const;
    // The event shown, or nullptr while hidden.
    const EventCfgSon* Event() const;

    void Start() override;

    // Opens the event window with the button's event.
    void OpenWindow() const;

  private:
    void FindParts();
    void PopIn();

    std::optional<EventCfgSon> ecs_;
    Node* IconImg = nullptr;
    // Where the template puts the icon: every pop-in ends there, even one that interrupts
    // another still moving.
    float iconRestX_ = 0;
    // Where the button stood before it was parked; a column laid out places it anew anyway.
    Vec2 placed_{};
    bool parked_ = false;
    bool found_ = false;
};

}  // namespace quistel
