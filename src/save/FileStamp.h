#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>

namespace quistel {

// What tells one version of a file from another without reading it: which file it is, its
// size and when it was last written or changed. Any other program's write changes at least
// one of them, except a rewrite in place to the same size within the same tick of the file
// system's clock.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    // The stamp of the file as it is now; nothing when it is missing or cannot be looked at.
    static std::optional<FileStamp> Of(const std::filesystem::path& file);
    static FileStamp Of(const struct stat& info);

    bool operator==(const FileStamp& other) const;
};

}  // namespace quistel
