#pragma once

#include "ads/INativeShare.h"

namespace quistel {

// The desktop has no share sheet: sharing a picture does nothing here.
class NativeShare : public INativeShare {
public:
    void ShareImage(const std::string&) override {}
};

}  // namespace quistel
