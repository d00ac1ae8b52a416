/*
 * Keeps all entries as one JSON object in a single file, with no copy held in memory between
 * calls. Lookup, Store and Remove each begin with ReadEntries, which checks the file's type, owner
 * and mode before reading it; the two that change something then rewrite the whole file through
 * WriteEntries. An empty object from ReadEntries means a fresh start, while no value means the
 * file must be left alone.
 */
#include "platform/FileCredentialBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/AtomicFile.h"

namespace quistel {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

}  // namespace

FileCredentialBackend::FileCredentialBackend(std::filesystem::path file) : file_(std::move(file)) {}

std::string FileCredentialBackend::Name() const {
    return "凭据文件 " + file_.string();
}

std::optional<nlohmann::ordered_json> FileCredentialBackend::ReadEntries() {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, which then
    // takes the error path below.
    int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing file counts as an empty store, so the first Store can create it.
        if (errno == ENOENT) return nlohmann::ordered_json::object();
        Log::Get().error("凭据文件 {} 无法打开: {}", file_.string(), std::strerror(errno));
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read below even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Get().error("凭据文件 {} 不是普通文件，不读取", file_.string());
        return std::nullopt;
    }
    if (st.st_uid != ::geteuid()) {
        Log::Get().error("凭据文件 {} 属于别的用户，不读取", file_.string());
        return std::nullopt;
    }
    // The mask picks the group and other bits: 0644 & 077 is 044, so the mode is tightened, while
    // 0600 gives 0 and passes.
    if ((st.st_mode & 077) != 0) {
        Log::Get().warn("凭据文件 {} 的权限 {:o} 让别人也能读取，已收紧为 600", file_.string(),
                        static_cast<unsigned>(st.st_mode & 0777));
        if (::fchmod(fd, kFileMode) != 0) {
            Log::Get().error("凭据文件 {} 的权限无法收紧（{}），不读取", file_.string(),
                             std::strerror(errno));
            return std::nullopt;
        }
    }

    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Get().error("凭据文件 {} 无法读取: {}", file_.string(), std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    try {
        // Valid JSON that is not an object, such as an array, falls through to the same handling
        // as a parse error; so does an empty file, which makes parse throw.
        auto entries = nlohmann::ordered_json::parse(text);
        if (entries.is_object()) return entries;
    } catch (const nlohmann::json::exception&) {
    }
    // A broken file is kept for the player to look at; the store starts over beside it.
    std::string moveError;
    // The time becomes part of the kept name: 1700000000 gives a name ending in
    // ".broken-1700000000", with "-1" added if that is taken.
    auto stamp = AppEnvironment::Get().clock ? AppEnvironment::Get().clock->UnixSeconds() : 0;
    auto aside = AtomicFile::MoveAside(file_, static_cast<long long>(stamp), moveError);
    if (!aside) {
        Log::Get().error("凭据文件 {} 已损坏且无法移开: {}", file_.string(), moveError);
        // Starting over here would let the next Store overwrite the file that could not be moved.
        return std::nullopt;
    }
    Log::Get().error("凭据文件 {} 已损坏，已原样移到 {} 保留", file_.string(), aside->string());
    return nlohmann::ordered_json::object();
}

bool FileCredentialBackend::WriteEntries(const nlohmann::ordered_json& entries) {
    auto folder = file_.parent_path();
    std::error_code ec;
    // The error code is not examined here; if the folder is still missing, Replace fails to create
    // its temporary file and reports that.
    std::filesystem::create_directories(folder, ec);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0 &&
        ::chmod(folder.c_str(), kFolderMode) != 0)
        Log::Get().warn("文件夹 {} 的权限无法收紧为 700: {}", folder.string(),
                        std::strerror(errno));

    AtomicFile::Options options;
    // Replace sets this mode on the temporary file before writing any bytes, so the secrets are
    // not exposed under a wider mode first.
    options.mode = kFileMode;
    std::string error;
    if (!AtomicFile::Replace(
            file_, entries.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
            options, error)) {
        Log::Get().error("写入凭据文件 {} 失败: {}", file_.string(), error);
        return false;
    }
    return true;
}

// Nothing is returned alike for an unusable file, an absent key and an entry that is not a string.
std::optional<std::string> FileCredentialBackend::Lookup(const std::string& key) {
    auto entries = ReadEntries();
    if (!entries) return std::nullopt;
    auto it = entries->find(key);
    if (it == entries->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool FileCredentialBackend::Store(const std::string& key, const std::string& value) {
    auto entries = ReadEntries();
    // Writing after a failed read would replace the entries that could not be read with this
    // single one.
    if (!entries) return false;
    (*entries)[key] = value;
    return WriteEntries(*entries);
}

bool FileCredentialBackend::Remove(const std::string& key) {
    auto entries = ReadEntries();
    if (!entries) return false;
    // An absent key already meets the contract, so the file is not rewritten.
    if (!entries->contains(key)) return true;
    entries->erase(key);
    return WriteEntries(*entries);
}

}  // namespace quistel
