#include "save/SaveFileCopies.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/AppEnvironment.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace quistel {

namespace {

constexpr mode_t kCopyMode = 0600;
constexpr int kMaxNames = 1000;
constexpr std::size_t kStampSize = 16;  // 20250616T101500Z

std::string UtcStamp(long long seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (gmtime_r(&time, &utc) == nullptr) return std::to_string(seconds);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// A copy's place among the copies of its kind: its time, then its number among the copies
// made in the same second (none: 0).
struct Order {
    std::string stamp;
    int number = 0;
    auto operator<=>(const Order&) const = default;
};

// The order of a copy from its name after "<save>.<what>-"; nothing for a name this class
// does not make, which is never touched.
std::optional<Order> OrderOf(std::string_view rest) {
    if (rest.size() < kStampSize || rest[8] != 'T' || rest[kStampSize - 1] != 'Z')
        return std::nullopt;
    for (std::size_t i = 0; i + 1 < kStampSize; ++i)
        if (i != 8 && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
    Order order{std::string(rest.substr(0, kStampSize)), 0};
    if (rest.size() == kStampSize) return order;
    const std::string_view tail = rest.substr(kStampSize + 1);
    if (rest[kStampSize] != '-' || tail.empty() || tail.size() > 3) return std::nullopt;
    for (char c : tail) {
        if (c < '0' || c > '9') return std::nullopt;
        order.number = order.number * 10 + (c - '0');
    }
    return order;
}

struct Copy {
    Order order;
    std::filesystem::path path;
};

// The copies of this kind beside save, oldest first; nothing when the folder cannot be read.
std::optional<std::vector<Copy>> CopiesOf(const std::filesystem::path& save,
                                          const std::string& prefix) {
    std::vector<Copy> copies;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(save.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        auto order = OrderOf(std::string_view(name).substr(prefix.size()));
        std::error_code typeError;
        if (order && it->is_regular_file(typeError)) copies.push_back({*order, it->path()});
    }
    if (ec) {
        Log::Get().warn("未能列出存档 {} 旁的副本: {}", save.string(), ec.message());
        return std::nullopt;
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return a.order < b.order; });
    return copies;
}

// Removes the oldest of `older` until, with the copy just written, kKeptPerKind are left.
void RemoveOldest(const std::vector<Copy>& older) {
    const std::size_t room = SaveFileCopies::kKeptPerKind - 1;
    for (std::size_t i = 0; i + room < older.size(); ++i) {
        std::error_code ec;
        if (std::filesystem::remove(older[i].path, ec))
            Log::Get().info("存档副本已有 {} 份，删除最早的 {}", SaveFileCopies::kKeptPerKind,
                            older[i].path.string());
        else if (ec)
            Log::Get().warn("未能删除旧的存档副本 {}: {}", older[i].path.string(), ec.message());
    }
}

}  // namespace

std::optional<std::filesystem::path> SaveFileCopies::Keep(const std::filesystem::path& save,
                                                           std::string_view what,
                                                           const std::string& text) {
    const auto& clock = AppEnvironment::Get().clock;
    const std::string prefix = save.filename().string() + "." + std::string(what) + "-";
    const std::string stamp = UtcStamp(clock ? clock->UnixSeconds() : 0);
    const auto older = CopiesOf(save, prefix);
    // A second copy in the same second gets a number above every copy of that second, so
    // the order of the names stays the order in which they were made.
    int first = 0;
    if (older)
        for (const auto& copy : *older)
            if (copy.order.stamp == stamp) first = std::max(first, copy.order.number + 1);
    const std::string base = save.string() + "." + std::string(what) + "-" + stamp;
    for (int n = first; n < kMaxNames; ++n) {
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
        // By name, so a copy made while the clock was behind goes before its time; the one
        // just written always stays.
        if (older) RemoveOldest(*older);
        return name;
    }
    Log::Get().error("存档 {} 旁已没有可用的副本名", save.string());
    return std::nullopt;
}

}  // namespace quistel
