#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/Clock.h"
#include "net/LoginSecrets.h"
#include "server/ClientAddress.h"
#include "server/FaultInjector.h"
#include "server/ServerLimits.h"
#include "server/ServerMetrics.h"
#include "server/StoreSettings.h"

namespace httplib {
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

namespace quistel {

class AccessLog;
class GameOperations;
class GuardedHttpServer;
class RequestGuard;
class ServerStore;

struct ServerOptions {
    // A SQLite file or a "postgresql://" address (ServerStore::Open).
    std::string dbPath;
    StoreSettings store;
    std::string bindAddress = "127.0.0.1";
    int port = 0;                   // 0 = any free port
    std::string certFile, keyFile;  // both set = HTTPS
    LoginSecrets secrets;
    // The app version under review; the game compares it with its own version ("iosAV").
    // Empty never equals a version.
    std::string reviewVersion;
    // The time of accounts and saves and the date identity cards are judged on; null = the
    // computer's clock.
    std::shared_ptr<const Clock> clock;
    ServerLimits limits;
    // Where a line for each request goes (AccessLog::Open): "" the log, "-" standard output,
    // else a file.
    std::string accessLog;
};

// The local game server: the seven operations of the game's protocol over HTTP (or HTTPS),
// each a POST to "/<operation>" whose body is one encoded request message and whose answer
// is one encoded answer message, with accounts and archives in its store. Beside them a GET
// of "/health" says whether it serves (200, or 503 when its store does not answer or it is
// stopping) and one of "/metrics" gives its figures in the Prometheus text format. Serves on
// its own threads from Start to Stop.
class GameServer {
  public:
    explicit GameServer(ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the store, binds and starts serving; returns once connections are accepted.
    // False, with the reason in error (and the log), when any of that fails. Plain HTTP is
    // refused on an address other than loopback: passwords travel in these messages.
    bool Start(std::string* error = nullptr);
    // Takes no more connections, closes the idle ones, lets every request under way be read
    // to its end and answered (a delayed one is cut short), then closes the store.
    void Stop();
    bool IsRunning() const;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://...": where a client on this computer reaches it.
    std::string BaseUrl() const;
    FaultInjector& Faults() { return faults_; }

  private:
    // reader reads the request's body; null for a method that carries none.
    void Serve(const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader* reader);
    // "/health" and "/metrics".
    void ServePage(std::string_view page, const httplib::Request& request,
                   httplib::Response& response);
    // Counts the answer just written and writes its access line.
    void Record(const httplib::Request& request, const httplib::Response& response);
    // False when Stop cut the wait short.
    bool Wait(int milliseconds);

    ServerOptions options_;
    FaultInjector faults_;
    ServerMetrics metrics_;
    ClientAddress addresses_;
    std::unique_ptr<AccessLog> accessLog_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<RequestGuard> guard_;
    std::unique_ptr<GameOperations> operations_;
    std::unique_ptr<GuardedHttpServer> http_;
    std::thread thread_;
    int port_ = 0;

    std::mutex waitMutex_;
    std::condition_variable waitSignal_;
    bool stopping_ = false;
};

}  // namespace quistel
