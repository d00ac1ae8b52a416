#include "ads/PictureShare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// Writes the bytes into a file of that name that did not exist; the errno of the step that
// failed, or 0. A file half written is removed.
int WriteNewFile(const fs::path& file, std::string_view bytes, const AtomicFile::WriteFn& write) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int cause = 0;
    if (!write(fd, bytes)) cause = errno != 0 ? errno : EIO;
    if (cause == 0 && ::fsync(fd) != 0) cause = errno;
    if (::close(fd) != 0 && cause == 0) cause = errno;
    if (cause != 0) ::unlink(file.c_str());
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
    int cause = EEXIST;
    for (int n = 1; n <= kMaxSameName && cause == EEXIST; ++n) {
        outcome.file = options.folder / (n == 1 ? stem + ".png" : fmt::format("{}-{}.png", stem, n));
        errno = 0;
        cause = WriteNewFile(outcome.file, png, options.write);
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
