#pragma once

#include <string>

#include "arch/GameContainer.h"

namespace quistel {

class IVersionSystem : public ISystem {
public:
    // The app version the login screen shows and compares with the server.
    virtual std::string UpdateVersion() = 0;
};

}  // namespace quistel
