#pragma once

#include <functional>

#include "platform/AdNetwork.h"

namespace quistel {

// Hears whether the ad network started; only a start runs InitSuccesAction.
class AdInitListener {
  public:
    std::function<void()> InitSuccesAction;

    void initSuccess();
    void initFail(const std::string& message);
    // The form the network takes.
    AdNetwork::InitListener ForNetwork();
};

}  // namespace quistel
