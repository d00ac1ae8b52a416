#pragma once

#include <chrono>
#include <cstddef>

namespace quistel {

class Settings;

// What one client may take of the server: how big its requests may be, how long it may
// take to send them and how many connections may be open at once. A studio tunes them
// under "/server/limits" in the settings; the defaults suit the game's own requests.
struct ServerLimits {
    // A request body, counted on the wire (chunk framing included), at most this many bytes.
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    // The request line and the headers together.
    std::size_t maxHeaderBytes = 32 * 1024;
    std::size_t maxHeaderCount = 100;
    // From the first byte of a request to the end of its headers (and, on HTTPS, from the
    // connection to the end of the handshake).
    std::chrono::milliseconds headerTime{std::chrono::seconds(10)};
    // From the first byte of a request to the end of its body; writing an answer gets as long.
    std::chrono::milliseconds requestTime{std::chrono::seconds(30)};
    // How long an open connection may wait for its next request.
    std::chrono::milliseconds idleTime{std::chrono::seconds(5)};
    // Connections served at once; one more is answered 503 and closed.
    std::size_t maxConnections = 64;

    // The limits under "/server/limits" ("maxBodyBytes", "maxHeaderBytes",
    // "maxHeaderCount", "headerSeconds", "requestSeconds", "idleSeconds",
    // "maxConnections"); a missing value keeps its default, a value that is not a whole
    // number in range keeps it too and says so in the log.
    static ServerLimits FromSettings(const Settings& settings);
};

}  // namespace quistel
