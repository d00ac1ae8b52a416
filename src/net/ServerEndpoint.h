#pragma once

#include <optional>
#include <string>

namespace quistel {

class Settings;

// Where the game server is. A configured host ("/server/host") is reached over HTTPS on
// "/server/httpsPort" with its certificate and name checked against the system's trust
// store, or against "/server/caFile" when a private authority is configured. Plain HTTP is
// taken only for this computer (127.0.0.0/8, ::1, localhost), which is how the game talks to
// its embedded server; any other address asking for it is refused, so secrets never cross a
// network in clear. Used from the main thread.
class ServerEndpoint {
  public:
    struct Address {
        std::string scheme;  // "http" or "https"
        std::string host;    // without brackets, also for IPv6
        int port = 0;
        std::string caFile;  // the trust store for https

        // "scheme://host:port", IPv6 hosts in brackets.
        std::string Url() const;
    };

    static constexpr const char* kSystemCaFile = "/etc/ssl/certs/ca-certificates.crt";

    // The address requests go to: the one set by SetBaseUrl, else the settings. Nothing
    // when none is configured or the configured one was refused (logged).
    static std::optional<Address> Current();
    // The address in use as "scheme://host:port"; empty when there is none.
    static std::string BaseUrl();
    // Points the game at another server, such as the embedded one ("http://127.0.0.1:PORT").
    // False, logged and nothing changed when the address is malformed or asks for plain
    // HTTP to a host that is not this computer.
    static bool SetBaseUrl(const std::string& url);
    // Back to the settings.
    static void ClearBaseUrl();

    // The address of the settings alone; nothing when "/server/host" is empty or refused.
    static std::optional<Address> FromSettings(const Settings& settings);
    // Reads "scheme://host[:port][/]"; a missing port is defaultPort. Refuses what
    // SetBaseUrl refuses; `why` says why.
    static std::optional<Address> Parse(const std::string& url, int defaultPort,
                                        const std::string& caFile, std::string& why);
    static bool IsLoopbackHost(const std::string& host);

    // The session channel's address (kept, never opened): wss on "/server/webSocketPort"
    // of the configured host, or of the address in use.
    static std::string WebSocketUrl();
};

}  // namespace quistel
