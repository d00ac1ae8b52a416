/*
 * Takes stamps from stat results and compares them field by field.
 */
#include "save/FileStamp.h"

namespace quistel {

namespace {

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::optional<FileStamp> FileStamp::Of(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return Of(st);
}

// Lets a caller stamp the file it actually opened, even if the path now leads to another one.
FileStamp FileStamp::Of(const struct stat& info) {
    // Set by position, so the order must match the fields of FileStamp.
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size && Same(modified, other.modified) &&
           Same(changed, other.changed);
}

}  // namespace quistel
