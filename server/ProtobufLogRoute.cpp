/*
 * Hands the protobuf library a handler that copies its messages into the game's log under a
 * "protobuf: " prefix. Info, warning and error messages share one throttle, while a fatal one is
 * written directly.
 */
#include "server/ProtobufLogRoute.h"

#include <google/protobuf/stubs/logging.h>

#include <chrono>
#include <mutex>
#include <string>

#include "platform/Log.h"
#include "server/ThrottledLog.h"

namespace quistel {

namespace {

void ToGameLog(google::protobuf::LogLevel level, const char* /*file*/, int /*line*/,
               const std::string& message) {
    // Static, so that the throttle keeps its count from one message to the next; a plain local
    // would start afresh with each call.
    static ThrottledLog log(5, std::chrono::minutes(1));
    switch (level) {
        case google::protobuf::LOGLEVEL_INFO:
            log.Write(spdlog::level::info, "protobuf: " + message);
            break;
        case google::protobuf::LOGLEVEL_WARNING:
            log.Write(spdlog::level::warn, "protobuf: " + message);
            break;
        case google::protobuf::LOGLEVEL_ERROR:
            log.Write(spdlog::level::err, "protobuf: " + message);
            break;
        case google::protobuf::LOGLEVEL_FATAL:
            // The library ends the process after this one: it always gets through.
            Log::Get().critical("protobuf: {}", message);
            break;
    }
}

}  // namespace

void RouteProtobufLog() {
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(&ToGameLog); });
}

}  // namespace quistel
