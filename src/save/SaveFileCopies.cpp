#include "save/SaveFileCopies.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/AppEnvironment.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr mode_t kCopyMode = 0600;
constexpr int kMaxNames = 1000;

std::string UtcStamp(long long seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (gmtime_r(&time, &utc) == nullptr) return std::to_string(seconds);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

std::optional<std::filesystem::path> SaveFileCopies::Keep(const std::filesystem::path& save,
                                                           std::string_view what,
                                                           const std::string& text) {
    const auto& clock = AppEnvironment::Get().clock;
    const std::string base = fmt::format("{}.{}-{}", save.string(), what,
                                         UtcStamp(clock ? clock->UnixSeconds() : 0));
    for (int n = 0; n < kMaxNames; ++n) {
        std::filesystem::path name = n == 0 ? base : fmt::format("{}-{}", base, n);
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) continue;
        AtomicFile::Options options;
        options.mode = kCopyMode;
        std::string error;
        if (!AtomicFile::Replace(name, text, options, error)) {
            Log::Get().error("未能把存档副本写入 {}: {}", name.string(), error);
            return std::nullopt;
        }
        return name;
    }
    Log::Get().error("存档 {} 旁已没有可用的副本名", save.string());
    return std::nullopt;
}

}  // namespace quistel
