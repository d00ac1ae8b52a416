/*
 * Reads and writes an archive's version across its 64-bit and 32-bit fields.
 */
#include "net/ArchiveVersion.h"

#include <algorithm>
#include <limits>

namespace quistel {

std::int64_t ArchiveVersion::Of(const quistel::Archive& archive) {
    return archive.version64() != 0 ? archive.version64() : archive.version();
}

void ArchiveVersion::Set(quistel::Archive& archive, std::int64_t version) {
    constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
    // Clamped because a plain cast would wrap: 3000000000 is stored here as 2147483647, while
    // version64 keeps it whole and Of returns that.
    archive.set_version(static_cast<std::int32_t>(std::clamp(version, kLow, kHigh)));
    archive.set_version64(version);
}

}  // namespace quistel
