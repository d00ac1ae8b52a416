#pragma once

#include <optional>

#include "config/EventCfgSon.h"
#include "ui/BaseWindow.h"

namespace quistel {

// The job event's card: its story, its reward, and take / double with a video / dismiss.
class JobEvtWindow : public BaseWindow {
  public:
    void InitData(const EventCfgSon& ecs);

  private:
    std::optional<EventCfgSon> ecs_;
};

}  // namespace quistel
