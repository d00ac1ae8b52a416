#pragma once

#include <string>

#include "arch/GameContainer.h"

namespace quistel {

// The hook for a platform share sheet.
class INativeShare : public IUtility {
public:
    virtual void ShareImage(const std::string& imagePath) = 0;
};

}  // namespace quistel
