#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quistel {

// Whole-file writes that a crash, a kill or a full disk cannot tear: the new text goes to a
// temporary file in the same folder, is flushed to the disk, renamed over the old file, and
// the folder itself is flushed so the rename survives a power cut.
class AtomicFile {
public:
    // Writes all bytes to an open descriptor; false when it could not (errno tells why).
    // Tests swap in one that fails the way a full disk does.
    using WriteFn = std::function<bool(int fd, std::string_view bytes)>;

    struct Options {
        mode_t mode = 0644;
        // When set, the file being replaced is kept under this name first.
        std::optional<std::filesystem::path> backup;
        WriteFn write;
    };

    // Larger than any file the game keeps.
    static constexpr std::size_t kDefaultMaxRead = 16u << 20;

    // Replaces `target` with `text`. On failure the old file is untouched, the temporary file
    // is removed, `error` says what went wrong, `cause` (when given) gets the errno of the
    // step that failed, and false is returned. A success can still leave a warning in `error`
    // (no backup kept, folder not flushed).
    static bool Replace(const std::filesystem::path& target, std::string_view text,
                        const Options& options, std::string& error, int* cause = nullptr);

    // The whole file, or nothing when it is missing or cannot be used (`error` then says why;
    // a missing file leaves it empty). Only a regular file of at most `maxBytes` is read: a
    // pipe, a device or a folder in its place is refused at once, never waited on. `info`,
    // when given, gets what the file read was like when it was opened.
    static std::optional<std::string> ReadAll(const std::filesystem::path& file,
                                              std::string& error,
                                              std::size_t maxBytes = kDefaultMaxRead,
                                              struct stat* info = nullptr);

    // Removes what an interrupted Replace leaves beside each target, all in one folder: its
    // temporary files and a backup staged under it. They never were the file.
    static void RemoveTemporaries(std::initializer_list<std::filesystem::path> targets);
    static void RemoveTemporaries(const std::filesystem::path& target) { RemoveTemporaries({target}); }

    // Moves a file out of the way under a name that no other file has ("<name>.broken-<time>",
    // with a counter when needed) and returns that name; nothing when it could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          long long stamp, std::string& error);

    // Flushes a folder's entries (a rename or unlink in it) to the disk.
    static bool SyncDir(const std::filesystem::path& dir);

    // The default writer: write(2) until every byte is out, retrying on interruption.
    static bool WriteAllBytes(int fd, std::string_view bytes);
};

}  // namespace quistel
