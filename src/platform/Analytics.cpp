/*
 * Each event becomes one line appended to the record file, which is opened and closed again within
 * the call, so no event waits in memory for a later one.
 */
#include "platform/Analytics.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/Clock.h"
#include "platform/AppEnvironment.h"
#include "platform/Log.h"

namespace quistel {

std::filesystem::path Analytics::File() { return AppEnvironment::Get().dataDir / "analytics.jsonl"; }

void Analytics::Event(std::string_view name, std::string_view value) {
    static bool reportedFailure = false;
    const auto& env = AppEnvironment::Get();
    nlohmann::json line = {{"time", env.clock ? env.clock->UnixSeconds() : 0},
                           {"event", std::string(name)},
                           {"value", std::string(value)}};
    std::ofstream out(File(), std::ios::app | std::ios::binary);
    // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw from
    // dump().
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes the buffered line out now, so that a failed write shows in the stream state tested
    // next.
    out.flush();
    if (!out && !reportedFailure) {
        reportedFailure = true;
        Log::Get().warn("无法写入统计事件文件 {}", File().string());
    }
}

}  // namespace quistel
