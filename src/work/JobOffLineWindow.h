#pragma once

#include <cstdint>

#include "ui/BaseWindow.h"

namespace quistel {

// The gold earned while away: take it, double it with a video, or let it go.
class JobOffLineWindow : public BaseWindow {
  public:
    void InitData(int money);

  private:
    std::int64_t money_ = 0;
};

}  // namespace quistel
