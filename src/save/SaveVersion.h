#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace quistel {

class KeyValueFile;

// A save's version and its sync point. The version ("UT") is what the archive goes to the
// server as; the sync point ("SyncUT") is the cloud version this save was last known to agree
// with. A save whose version is above its sync point has moved on since; a cloud archive whose
// version is above it has moved on elsewhere. Both are decimal texts in the file.
class SaveVersion {
  public:
    using Json = nlohmann::ordered_json;

    static inline const std::string kVersionKey = "UT";
    static inline const std::string kSyncKey = "SyncUT";

    // The save's version; 0 for a save never saved (or one whose "UT" is not a number).
    static std::int64_t Of(const Json& save);
    // The save's sync point; 0 when it never agreed with a cloud archive.
    static std::int64_t SyncPointOf(const Json& save);

    // The version of the next save of `save`: the clock, but always above the versions the
    // save was based on, so a clock that went back still makes newer versions.
    static std::int64_t Next(const Json& save, std::int64_t now);
    // The version just above `version`, or `version` itself when none is.
    static std::int64_t After(std::int64_t version);

    static void SetVersion(Json& save, std::int64_t version);
    static void SetSyncPoint(Json& save, std::int64_t version);

    // The server now holds `version` of this save: the copy in memory and the file on disk
    // take it as their sync point, each when it is that version or one made after it.
    static void RecordStored(KeyValueFile& file, std::int64_t version);
};

}  // namespace quistel
