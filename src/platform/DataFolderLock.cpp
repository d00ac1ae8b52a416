#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quistel {

namespace {

std::string Refusal(const std::filesystem::path& folder, const std::string& reason) {
    return "the data folder " + folder.string() + " " + reason;
}

// The save is written to a new file beside it and renamed over it, so the folder must take
// new files; a folder that went read-only can still hold an old lock file that opens.
bool TakesNewFiles(const std::filesystem::path& folder, std::string& reason) {
    std::string probe = (folder / ".quistel-write-test-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder,
                                                        std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        error = Refusal(folder, "is not a folder");
        return nullptr;
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = Refusal(folder, "cannot be made: " + ec.message());
        return nullptr;
    }
    const auto file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int openError = errno;
    // A lock file left by a session of another user, or with its write bit gone, still takes
    // the lock when opened for reading; whether the folder is writable is checked below.
    if (fd < 0 && openError == EACCES)
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        error = Refusal(folder, std::string("cannot be written: ") + std::strerror(openError));
        return nullptr;
    }
    auto lock = std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? Refusal(folder, "is in use by another Quistel that is running")
                    : Refusal(folder, std::string("cannot be locked: ") + std::strerror(errno));
        return nullptr;
    }
    if (std::string reason; !TakesNewFiles(folder, reason)) {
        error = Refusal(folder, "cannot be written: " + reason);
        return nullptr;
    }
    return lock;
}

DataFolderLock::~DataFolderLock() {
    ::close(fd_);
}

}  // namespace quistel
