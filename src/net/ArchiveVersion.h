#pragma once

#include <cstdint>

#include "net/quistel.pb.h"

namespace quistel {

// The version of an archive on the wire: version64 in full, or the 32-bit version when the
// sender is a peer that does not know version64.
class ArchiveVersion {
  public:
    static std::int64_t Of(const quistel::Archive& archive);
    // Fills both fields: the 32-bit one as far as it reaches, 2147483647 beyond.
    static void Set(quistel::Archive& archive, std::int64_t version);
};

}  // namespace quistel
