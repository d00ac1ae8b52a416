#pragma once

#include "core/Singleton.h"

namespace quistel {

// The review switch. While the server names this app version as the one under review it is
// false: the WeChat login is hidden and rewarded videos pay without a video. The real-name
// gate and the minors' hours hold all the same.
class OtherDataManager : public Singleton<OtherDataManager> {
  public:
    bool HotSwitch = true;

  private:
    friend class Singleton<OtherDataManager>;
    OtherDataManager() = default;
};

}  // namespace quistel
