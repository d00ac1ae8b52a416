#include "ads/PictureShare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/Clipboard.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"
#include "platform/PicturesFolder.h"

namespace quistel {

namespace fs = std::filesystem;

namespace {

// Enough for every picture one second could give.
constexpr int kMaxSameName = 100;

std::string Reason(int cause) {
    switch (cause) {
        case EACCES:
        case EPERM:
        case EROFS: return "图片文件夹不能写入";
        case ENOSPC:
        case EDQUOT: return "磁盘空间不足";
        case ENOENT:
        case ENOTDIR: return "图片文件夹不存在";
        // The system's own words are English; the log keeps them.
        default: return "文件写入出错";
    }
}

// The file as the player would write it: the home folder as "~".
std::string Shown(const fs::path& file) {
    const char* home = std::getenv("HOME");
    const std::string text = file.string();
    if (home != nullptr && *home == '/') {
        std::string prefix = home;
        if (prefix.back() != '/') prefix += '/';
        if (text.rfind(prefix, 0) == 0) return "~/" + text.substr(prefix.size());
    }
    return text;
}

// Writes the bytes into a new hidden temporary file in the folder and flushes it; the errno of
// the step that failed, or 0. A file half written is removed. While it is written no picture
// name exists yet, so a kill leaves no torn picture behind.
int WriteTemporary(const fs::path& folder, const std::string& stem, std::string_view bytes,
                   const AtomicFile::WriteFn& write, fs::path& temp) {
    std::string pattern = (folder / ("." + stem + ".png.tmp-XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    temp = pattern;
    int cause = 0;
    if (::fchmod(fd, 0644) != 0) cause = errno;
    errno = 0;
    if (cause == 0 && !write(fd, bytes)) cause = errno != 0 ? errno : EIO;
    if (cause == 0 && ::fsync(fd) != 0) cause = errno;
    if (::close(fd) != 0 && cause == 0) cause = errno;
    if (cause != 0) ::unlink(temp.c_str());
    return cause;
}

// Gives the flushed temporary file the first free picture name: a link fails on a name that
// is taken, so no file already there is ever replaced. The errno of the step that failed, or 0.
int LinkUnderFreeName(const fs::path& temp, const fs::path& folder, const std::string& stem, fs::path& file) {
    int cause = EEXIST;
    for (int n = 1; n <= kMaxSameName && cause == EEXIST; ++n) {
        file = folder / (n == 1 ? stem + ".png" : fmt::format("{}-{}.png", stem, n));
        cause = ::link(temp.c_str(), file.c_str()) == 0 ? 0 : errno;
    }
    return cause;
}

}  // namespace

std::string PictureShare::DatedName(const LocalDate& date) {
    return fmt::format("Quistel-{:04}-{:02}-{:02}-{:02}{:02}{:02}", date.year, date.month, date.day,
                       date.hour, date.minute, date.second);
}

fs::path PictureShare::Folder() {
    if (auto pictures = PicturesFolder::FromDesktop()) return *pictures;
    return AppEnvironment::Get().dataDir;
}

PictureShare::Outcome PictureShare::Save(std::string_view png, const LocalDate& date, const Options& options) {
    Outcome outcome;
    std::error_code ec;
    fs::create_directories(options.folder, ec);
    const std::string stem = DatedName(date);
    fs::path temp;
    int cause = WriteTemporary(options.folder, stem, png, options.write, temp);
    if (cause == 0) {
        cause = LinkUnderFreeName(temp, options.folder, stem, outcome.file);
        ::unlink(temp.c_str());
        // The picture is reported as shared only once its name is on the disk too.
        errno = 0;
        if (cause == 0 && !AtomicFile::SyncDir(options.folder)) {
            cause = errno != 0 ? errno : EIO;
            ::unlink(outcome.file.c_str());
        }
    }
    if (cause != 0) {
        Log::Get().error("截图没能保存到 {}: {}", options.folder.string(), std::strerror(cause));
        outcome.message = "分享失败，截图没能保存：" + Reason(cause);
        outcome.file.clear();
        return outcome;
    }
    outcome.saved = true;
    outcome.copied = Clipboard::SetText(outcome.file.string());
    // The path on a line of its own, so it is never broken after a few words.
    outcome.message = "截图已保存到\n" + Shown(outcome.file);
    if (outcome.copied) outcome.message += "\n文件位置已复制到剪贴板";
    Log::Get().info("截图已保存到 {}", outcome.file.string());
    return outcome;
}

PictureShare::Outcome PictureShare::Save(std::string_view png) {
    const auto& env = AppEnvironment::Get();
    const LocalDate now = env.clock ? env.clock->LocalNow() : SystemClock().LocalNow();
    return Save(png, now, Options{Folder()});
}

}  // namespace quistel
