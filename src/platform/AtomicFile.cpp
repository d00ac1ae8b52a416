#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace quistel {

namespace {

std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Where a failure's errno goes, when the caller asked for it.
void NoteCause(int* cause) {
    if (cause != nullptr) *cause = errno;
}

// Closes a descriptor once, keeping the errno of the step that failed.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    auto dir = file.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// Writes `bytes` into a fresh temporary file beside `target` and flushes it; returns its name.
std::optional<std::filesystem::path> WriteTemp(const std::filesystem::path& target,
                                               std::string_view bytes, mode_t mode,
                                               const AtomicFile::WriteFn& write,
                                               std::string& error, int* cause) {
    std::string pattern = target.string() + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Fd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.Get() < 0) {
        NoteCause(cause);
        error = ErrnoText("cannot create a temporary file for", target);
        return std::nullopt;
    }
    std::filesystem::path temp(name.data());
    auto fail = [&](const char* what) {
        NoteCause(cause);
        error = ErrnoText(what, temp);
        fd.Close();
        ::unlink(temp.c_str());
        return std::nullopt;
    };
    if (::fchmod(fd.Get(), mode) != 0) return fail("cannot set the mode of");
    bool written = write ? write(fd.Get(), bytes) : AtomicFile::WriteAllBytes(fd.Get(), bytes);
    if (!written) return fail("cannot write");
    if (::fsync(fd.Get()) != 0) return fail("cannot flush");
    if (!fd.Close()) return fail("cannot close");
    return temp;
}

// Keeps the current `target` under `backup`: a hard link when the file system has them (no
// bytes are copied), otherwise a flushed copy. Either way the old backup is replaced in one
// rename, so there is always one whole backup.
bool KeepBackup(const std::filesystem::path& target, const std::filesystem::path& backup,
                mode_t mode, std::string& error) {
    std::filesystem::path staged = backup.string() + ".new";
    ::unlink(staged.c_str());
    if (::link(target.c_str(), staged.c_str()) != 0) {
        std::string readError;
        auto old = AtomicFile::ReadAll(target, readError);
        if (!old) {
            error = readError;
            return false;
        }
        std::string writeError;
        auto copy = WriteTemp(backup, *old, mode, {}, writeError, nullptr);
        if (!copy) {
            error = writeError;
            return false;
        }
        staged = *copy;
    }
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        error = ErrnoText("cannot keep the backup", backup);
        ::unlink(staged.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool AtomicFile::WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFile::SyncDir(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) return false;
    return ::fsync(fd.Get()) == 0;
}

bool AtomicFile::Replace(const std::filesystem::path& target, std::string_view text,
                         const Options& options, std::string& error, int* cause) {
    error.clear();
    auto temp = WriteTemp(target, text, options.mode, options.write, error, cause);
    if (!temp) return false;

    if (options.backup) {
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) {
            std::string backupError;
            if (!KeepBackup(target, *options.backup, options.mode, backupError)) {
                // The new text is whole on disk already; without a backup it is still better
                // to put it in place than to lose the progress it holds.
                error = "backup not kept: " + backupError;
            }
        }
    }

    if (::rename(temp->c_str(), target.c_str()) != 0) {
        NoteCause(cause);
        error = ErrnoText("cannot replace", target);
        ::unlink(temp->c_str());
        return false;
    }
    // The new file is in place; a folder that could not be flushed is only worth a warning.
    if (!SyncDir(FolderOf(target))) error = ErrnoText("cannot flush the folder of", target);
    return true;
}

std::optional<std::string> AtomicFile::ReadAll(const std::filesystem::path& file,
                                               std::string& error, std::size_t maxBytes,
                                               struct stat* info) {
    error.clear();
    // Without O_NONBLOCK opening a pipe would wait for a writer that never comes.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        if (errno != ENOENT) error = ErrnoText("cannot open", file);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        error = ErrnoText("cannot look at", file);
        return std::nullopt;
    }
    if (info != nullptr) *info = st;
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file: " + file.string();
        return std::nullopt;
    }
    auto tooLarge = [&] {
        error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    // A regular file blocks for nobody; without the flag a file system that answers a read
    // with "try again" gets waited for instead of taken for a broken file.
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    // Read straight into the text, with a byte to spare so that the read which finds the end
    // needs no room of its own; the file may still be growing while it is read.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes) return tooLarge();
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd.Get(), text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("cannot read", file);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return tooLarge();
    text.resize(got);
    return text;
}

void AtomicFile::RemoveTemporaries(std::initializer_list<std::filesystem::path> targets) {
    if (targets.size() == 0) return;
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& target : targets) {
        const std::string name = target.filename().string();
        names.emplace_back(name + ".tmp-", name + ".new");
    }
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FolderOf(*targets.begin()), ec), end; !ec && it != end;
         it.increment(ec)) {
        auto entry = it->path().filename().string();
        for (const auto& [temporary, staged] : names) {
            if (entry.rfind(temporary, 0) != 0 && entry != staged) continue;
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
            break;
        }
    }
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& file,
                                                           long long stamp, std::string& error) {
    error.clear();
    std::string base = file.string() + ".broken-" + std::to_string(stamp);
    for (int n = 0; n < 10000; ++n) {
        std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
        // RENAME_NOREPLACE never overwrites an earlier broken file.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            SyncDir(FolderOf(file));
            return candidate;
        }
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without that flag: look first, then rename.
            std::error_code ec;
            if (std::filesystem::exists(candidate, ec)) continue;
            if (::rename(file.c_str(), candidate.c_str()) == 0) {
                SyncDir(FolderOf(file));
                return candidate;
            }
        }
        error = ErrnoText("cannot move aside", file);
        return std::nullopt;
    }
    error = "no free name to move aside " + file.string();
    return std::nullopt;
}

}  // namespace quistel
