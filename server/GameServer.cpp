#include "server/GameServer.h"

#include <arpa/inet.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/Log.h"
#include "server/AccessLog.h"
#include "server/GameOperations.h"
#include "server/GuardedHttpServer.h"
#include "server/GuardedStream.h"
#include "server/ProtobufLogRoute.h"
#include "server/RequestGuard.h"
#include "server/ServerStore.h"

namespace quistel {

namespace {

constexpr const char* kContentType = "application/octet-stream";
constexpr const char* kMetricsType = "text/plain; version=0.0.4; charset=utf-8";
constexpr std::size_t kKeepAliveRequests = 100;

// What Serve learnt of the request being answered on this thread, for Record; httplib calls
// both on the thread that reads the request. It belongs to the request that began at start
// on that connection: a request Serve never saw finds another's there and ignores it.
struct Served {
    const GuardedStream* connection = nullptr;
    GuardedStream::Clock::time_point start{};
    std::string_view operation;
    std::optional<int> code;
    std::int32_t uid = 0;
    std::size_t bytesIn = 0;
    std::string client;
};
thread_local Served t_served;

// Every "X-Forwarded-For" of the request as one list: a proxy may add a header of its own
// beside the ones the client sent instead of appending to them, and its entries are the last.
std::string ForwardedFor(const httplib::Request& request) {
    std::string hops;
    const auto [first, last] = request.headers.equal_range("X-Forwarded-For");
    for (auto header = first; header != last; ++header) {
        if (!hops.empty()) hops += ',';
        hops += header->second;
    }
    return hops;
}

// The method as an access line gives it: one of HTTP's, else "other", since of a request line
// httplib could not read the method is whatever the client wrote first.
std::string_view MethodOf(const std::string& method) {
    static constexpr std::string_view kMethods[] = {"GET",     "HEAD",    "POST",  "PUT",  "DELETE",
                                                    "CONNECT", "OPTIONS", "TRACE", "PATCH"};
    if (method.empty()) return "-";
    for (std::string_view known : kMethods)
        if (known == method) return known;
    return "other";
}

// The operation a path names, or "other".
std::string_view OperationOf(std::string_view path) {
    if (path.starts_with('/')) path.remove_prefix(1);
    for (std::string_view known : ServerMetrics::kOperations)
        if (known == path) return known;
    return "other";
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(now)), millis);
}

bool IsLoopback(const std::string& address) {
    if (address == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// The host part of an address a client on this computer can use.
std::string UrlHost(const std::string& bindAddress) {
    if (bindAddress.empty() || bindAddress == "0.0.0.0") return "127.0.0.1";
    if (bindAddress == "::") return "[::1]";
    if (bindAddress.find(':') != std::string::npos) return "[" + bindAddress + "]";
    return bindAddress;
}

// The certificate chain and key for HTTPS (TLS 1.2 or later), or null when they do not load
// or do not belong together.
GuardedHttpServer::TlsContext LoadTls(const std::string& certFile, const std::string& keyFile) {
    GuardedHttpServer::TlsContext context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    if (!context) return context;
    SSL_CTX* raw = context.get();
    SSL_CTX_set_min_proto_version(raw, TLS1_2_VERSION);
    // Renegotiation asked for by a client costs the server a handshake each time.
    SSL_CTX_set_options(raw, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_mode(raw, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(raw, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(raw, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(raw) != 1) {
        ERR_clear_error();
        context.reset();
    }
    return context;
}

// The listening socket may take over an address left in TIME_WAIT by a server just
// stopped, but never share a port another server is listening on.
void ListenSocketOptions(int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

GameServer::GameServer(ServerOptions options)
    : options_(std::move(options)), addresses_(options_.limits.trustedProxies) {}

GameServer::~GameServer() {
    Stop();
}

bool GameServer::Start(std::string* error) {
    const auto fail = [&](const std::string& why) {
        Log::Get().error("server: {}", why);
        if (error != nullptr) *error = why;
        http_.reset();
        operations_.reset();
        guard_.reset();
        store_.reset();
        accessLog_.reset();
        return false;
    };
    if (thread_.joinable()) {
        if (error != nullptr) *error = "the server is already running";
        return false;
    }

    const bool tls = !options_.certFile.empty() || !options_.keyFile.empty();
    if (options_.certFile.empty() != options_.keyFile.empty())
        return fail("a certificate and its key go together: give both or neither");
    if (!tls && !IsLoopback(options_.bindAddress))
        return fail(
            "refusing plain HTTP on " + options_.bindAddress +
            ": passwords and login secrets travel in these messages; give a certificate and key, "
            "or bind a loopback address");

    std::string reason;
    accessLog_ = AccessLog::Open(options_.accessLog, &reason);
    if (!accessLog_) return fail(reason);
    store_ = ServerStore::Open(options_.dbPath, options_.store, &reason);
    if (!store_) return fail(reason);
    const std::shared_ptr<const Clock> clock =
        options_.clock ? options_.clock : std::make_shared<SystemClock>();
    guard_ = std::make_unique<RequestGuard>(options_.limits, clock, metrics_);
    operations_ =
        std::make_unique<GameOperations>(*store_, options_.secrets, options_.reviewVersion, clock,
                                         guard_.get(), options_.limits.maxArchiveBytes, &metrics_);

    GuardedHttpServer::TlsContext context(nullptr, &SSL_CTX_free);
    if (tls) {
        context = LoadTls(options_.certFile, options_.keyFile);
        if (!context)
            return fail("cannot load the certificate " + options_.certFile + " with the key " +
                        options_.keyFile);
    }
    // A client's broken texts make the protobuf library write to the log: keep that in
    // bounds before the first request comes.
    RouteProtobufLog();
    http_ = std::make_unique<GuardedHttpServer>(options_.limits, std::move(context));

    // Every method reaches Serve, which answers 405 to anything but POST on an operation;
    // the methods that may carry a body get it only when Serve reads it.
    const auto serveWithBody = [this](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        Serve(request, response, &reader);
    };
    const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response, nullptr);
    };
    http_->Post(".*", serveWithBody)
        .Put(".*", serveWithBody)
        .Patch(".*", serveWithBody)
        .Delete(".*", serveWithBody)
        .Get(".*", serve)
        .Options(".*", serve);
    http_->set_socket_options(ListenSocketOptions);
    http_->set_keep_alive_max_count(kKeepAliveRequests);
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        Record(request, response);
    });

    int port = options_.port;
    if (port == 0)
        port = http_->bind_to_any_port(options_.bindAddress);
    else if (!http_->bind_to_port(options_.bindAddress, port))
        port = -1;
    if (port <= 0)
        return fail("cannot listen on " + options_.bindAddress + ":" +
                    std::to_string(options_.port) + " (address not available or port in use)");
    port_ = port;
    http_->WidenBacklog();

    {
        std::lock_guard lock(waitMutex_);
        stopping_ = false;
    }
    auto loopEnded = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, loopEnded] {
        // A dropped connection makes the write of its answer fail; that must come back as an
        // error, not as SIGPIPE ending the process. The request threads inherit this mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        http_->Listen();
        loopEnded->store(true);
    });
    // Stop works only on a loop that runs, so Start returns only once it does.
    while (!http_->is_running() && !loopEnded->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!http_->is_running()) {
        thread_.join();
        return fail("the server on " + BaseUrl() + " stopped at once");
    }
    Log::Get().info("listening on {}", BaseUrl());
    return true;
}

void GameServer::Stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(waitMutex_);
            stopping_ = true;
        }
        waitSignal_.notify_all();
        // The listening loop ends once the requests under way are answered.
        http_->stop();
        thread_.join();
        Log::Get().info("server on {} stopped", BaseUrl());
    }
    http_.reset();
    operations_.reset();
    guard_.reset();
    store_.reset();
    accessLog_.reset();
}

bool GameServer::IsRunning() const {
    return thread_.joinable() && http_ && http_->is_running();
}

std::string GameServer::BaseUrl() const {
    const bool tls = !options_.certFile.empty() && !options_.keyFile.empty();
    return std::string(tls ? "https://" : "http://") + UrlHost(options_.bindAddress) + ":" +
           std::to_string(port_);
}

bool GameServer::Wait(int milliseconds) {
    std::unique_lock lock(waitMutex_);
    return !waitSignal_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [this] { return stopping_; });
}

void GameServer::Serve(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader* reader) {
    std::string_view path = request.path;
    if (path.starts_with('/')) path.remove_prefix(1);
    t_served = Served{};
    if (const GuardedStream* connection = GuardedHttpServer::CurrentConnection()) {
        t_served.connection = connection;
        t_served.start = connection->RequestStart();
    }
    t_served.client = addresses_.Of(request.remote_addr, ForwardedFor(request));
    if (path == "health" || path == "metrics") {
        ServePage(path, request, response);
        return;
    }
    // A refused request's body is not read, so its connection ends with the answer.
    // The path of an unknown request is the client's text: it is not written to the log.
    if (!GameOperations::Knows(path)) {
        response.status = 404;
        GuardedHttpServer::CloseAfterAnswer(response);
        return;
    }
    t_served.operation = OperationOf(path);
    if (request.method != "POST" || reader == nullptr) {
        response.status = 405;
        response.set_header("Allow", "POST");
        GuardedHttpServer::CloseAfterAnswer(response);
        return;
    }
    std::string body;
    // A body that goes past a limit stops the reading; the answer then says which.
    if (!(*reader)([&body](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        }))
        return;
    t_served.bytesIn = body.size();

    const FaultInjector::Fault fault = faults_.For(path);
    if (fault.delayMs > 0 && !Wait(fault.delayMs)) {
        response.status = 503;
        Log::Get().info("server: /{} -> 503 (stopping)", path);
        return;
    }
    if (fault.drop) {
        if (GuardedStream* connection = GuardedHttpServer::CurrentConnection()) {
            connection->Drop();
            Log::Get().info("server: /{} -> connection dropped (fault)", path);
        } else {
            response.status = 500;
            Log::Get().error("server: /{} -> cannot find the connection to drop, answering 500",
                             path);
        }
        return;
    }
    if (fault.status != 0) {
        response.status = fault.status;
        Log::Get().info("server: /{} -> HTTP {} (fault)", path, fault.status);
        return;
    }
    if (fault.garbage) {
        response.set_content(std::string(FaultInjector::kGarbageBody), kContentType);
        Log::Get().info("server: /{} -> garbage body (fault)", path);
        return;
    }
    if (fault.code) {
        response.set_content(GameOperations::CodeOnly(path, *fault.code), kContentType);
        t_served.code = *fault.code;
        Log::Get().info("server: /{} -> {} (fault)", path, *fault.code);
        return;
    }

    const GameOperations::Answer answer = operations_->Handle(path, body, t_served.client);
    response.set_content(answer.body, kContentType);
    t_served.code = answer.code;
    t_served.uid = answer.uid;
}

void GameServer::ServePage(std::string_view page, const httplib::Request& request,
                           httplib::Response& response) {
    t_served.operation = OperationOf(page);
    if (request.method != "GET") {
        response.status = 405;
        response.set_header("Allow", "GET");
        GuardedHttpServer::CloseAfterAnswer(response);
        return;
    }
    if (page == "metrics") {
        response.set_content(metrics_.Text(http_->OpenConnections(), http_->BusyWorkers()),
                             kMetricsType);
        return;
    }
    bool stopping = false;
    {
        std::lock_guard lock(waitMutex_);
        stopping = stopping_;
    }
    // A balancer sends nothing more to a server that is stopping or has lost its store.
    const bool healthy = !stopping && store_->Reachable();
    response.status = healthy ? 200 : 503;
    response.set_content(healthy ? "ok\n" : "unavailable\n", "text/plain; charset=utf-8");
}

void GameServer::Record(const httplib::Request& request, const httplib::Response& response) {
    Served served = std::exchange(t_served, Served{});
    const GuardedStream* connection = GuardedHttpServer::CurrentConnection();
    if (connection == nullptr || served.connection != connection ||
        served.start != connection->RequestStart())
        served = Served{};
    if (served.operation.empty()) served.operation = OperationOf(request.path);
    if (served.client.empty()) {
        // httplib learns the peer only of a request it could read: the connection knows it.
        std::string peer = request.remote_addr;
        int port = 0;
        if (peer.empty() && connection != nullptr) connection->get_remote_ip_and_port(peer, port);
        served.client = addresses_.Of(peer, ForwardedFor(request));
    }
    const auto took = connection != nullptr
                          ? GuardedStream::Clock::now() - connection->RequestStart()
                          : GuardedStream::Clock::duration::zero();
    metrics_.Answered(served.operation, served.code, response.status, took);

    std::string line = "time=" + UtcNow();
    line += " client=";
    line += served.client.empty() ? std::string("-") : served.client;
    line += " method=";
    line += MethodOf(request.method);
    line += " operation=";
    line += served.operation;
    line += fmt::format(" status={} result={}", response.status,
                        served.code ? std::to_string(*served.code) : std::string("-"));
    if (served.uid != 0) line += fmt::format(" uid={}", served.uid);
    line += fmt::format(" ms={:.3f} in={} out={}",
                        std::chrono::duration<double, std::milli>(took).count(), served.bytesIn,
                        response.body.size());
    accessLog_->Write(line);
}

}  // namespace quistel
