#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace quistel {

class Settings;

// What one client may take of the server: how big its requests may be, how long it may
// take to send them, how many connections may be open at once, how old a request may be and
// how often an address or an account may register, log in and upload. A studio tunes them
// under "/server/limits" in the settings (whose shipped values are the ones to serve with);
// a server made without settings judges no request's time and counts no rate.
struct ServerLimits {
    // How many requests of one kind may come in a minute from one address, and for one
    // account; 0: as many as come.
    struct Rate {
        std::size_t perAddress = 0;
        std::size_t perAccount = 0;
    };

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
    // Connections open at once; one more is answered 503 and closed. One waiting for its
    // next request holds its socket and a small buffer, no worker.
    std::size_t maxConnections = 512;
    // The threads that serve requests, the store's waits included.
    std::size_t workers = 64;

    // The archive text of an upload; a larger one is refused before anything is stored.
    std::size_t maxArchiveBytes = 1024 * 1024;
    // How far the time a request carries may lie before or after the server's clock; a
    // request outside is refused as expired, so one seen on the way cannot be sent again
    // later. 0: times are not judged.
    std::chrono::seconds requestAge{0};
    std::chrono::seconds requestLead{0};
    // Guest registration ("visitor-reg"; counted by address only), the requests that log in
    // with an account or a WeChat code, and uploads ("save-archive"). An account's requests
    // count once its password is proven, so nobody else can use up its share.
    Rate registrations;
    Rate logins;
    Rate uploads;
    // Load balancers or proxies in front of the server, by address: a request from one is
    // counted for the client its "X-Forwarded-For" names.
    std::vector<std::string> trustedProxies;

    // The limits under "/server/limits" ("maxBodyBytes", "maxHeaderBytes",
    // "maxHeaderCount", "headerSeconds", "requestSeconds", "idleSeconds",
    // "maxConnections", "workers", "maxArchiveBytes", "requestAgeSeconds",
    // "requestLeadSeconds", "registrationsPerAddress", "loginsPerAddress",
    // "loginsPerAccount", "uploadsPerAddress", "uploadsPerAccount", "trustedProxies"); a
    // missing value keeps its default, a value that is not a whole number in range (or, for
    // the proxies, a list of addresses) keeps it too and says so in the log.
    static ServerLimits FromSettings(const Settings& settings);
};

}  // namespace quistel
