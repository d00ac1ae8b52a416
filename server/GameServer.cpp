#include "server/GameServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netdb.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/Log.h"
#include "server/GameOperations.h"
#include "server/ServerStore.h"

namespace quistel {

namespace {

constexpr const char* kContentType = "application/octet-stream";
// Far above the largest save; a bigger body is refused (413) before it is read into memory.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
constexpr std::size_t kKeepAliveRequests = 100;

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

bool NumericEndpoint(const sockaddr_storage& address, socklen_t length, std::string& host,
                     int& port) {
    char hostText[NI_MAXHOST];
    char portText[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, hostText, sizeof(hostText),
                    portText, sizeof(portText), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return false;
    host = hostText;
    port = std::atoi(portText);
    return true;
}

// One connected socket of this process, with the numeric addresses of its two ends.
struct Connection {
    int fd = -1;
    std::string localHost;
    int localPort = -1;
    std::string peerHost;
    int peerPort = -1;
};

// Every connected socket of this process. httplib keeps its connections to itself, so this
// is how a server finds its own (by the port they were accepted on) and a request's.
std::vector<Connection> Connections() {
    std::vector<Connection> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        Connection connection;
        if (std::from_chars(name.data(), name.data() + name.size(), connection.fd).ec !=
            std::errc())
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof(local);
        socklen_t peerLength = sizeof(peer);
        if (getsockname(connection.fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(connection.fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;
        if (NumericEndpoint(local, localLength, connection.localHost, connection.localPort) &&
            NumericEndpoint(peer, peerLength, connection.peerHost, connection.peerPort))
            found.push_back(std::move(connection));
    }
    return found;
}

// The socket of the connection a request came on: the one whose two ends are the request's.
int ConnectionSocket(const httplib::Request& request) {
    if (request.ssl != nullptr) return SSL_get_fd(request.ssl);
    for (const Connection& connection : Connections())
        if (connection.localPort == request.local_port &&
            connection.peerPort == request.remote_port &&
            connection.peerHost == request.remote_addr)
            return connection.fd;
    return -1;
}

// Ends the reading side of every connection accepted on the port. A connection idling
// between keep-alive requests then ends at once instead of at its keep-alive timeout, and
// a request still being answered keeps its writing side for the answer.
void EndReadingOnConnections(int port) {
    for (const Connection& connection : Connections())
        if (connection.localPort == port) shutdown(connection.fd, SHUT_RD);
}

// The listening socket may take over an address left in TIME_WAIT by a server just
// stopped, but never share a port another server is listening on.
void ListenSocketOptions(int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

GameServer::GameServer(ServerOptions options) : options_(std::move(options)) {}

GameServer::~GameServer() {
    Stop();
}

bool GameServer::Start(std::string* error) {
    const auto fail = [&](const std::string& why) {
        Log::Get().error("server: {}", why);
        if (error != nullptr) *error = why;
        http_.reset();
        operations_.reset();
        store_.reset();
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
    store_ = ServerStore::Open(options_.dbPath, &reason);
    if (!store_) return fail(reason);
    operations_ = std::make_unique<GameOperations>(*store_, options_.secrets,
                                                   options_.reviewVersion, options_.clock);

    if (tls) {
        auto secure = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(),
                                                           options_.keyFile.c_str());
        if (!secure->is_valid())
            return fail("cannot load the certificate " + options_.certFile + " with the key " +
                        options_.keyFile);
        SSL_CTX_set_min_proto_version(secure->ssl_context(), TLS1_2_VERSION);
        http_ = std::move(secure);
    } else {
        http_ = std::make_unique<httplib::Server>();
    }

    const httplib::Server::Handler serve = [this](const httplib::Request& request,
                                                  httplib::Response& response) {
        Serve(request, response);
    };
    // Every method reaches Serve, which answers 405 to anything but POST on an operation.
    http_->Post(".*", serve)
        .Get(".*", serve)
        .Put(".*", serve)
        .Patch(".*", serve)
        .Delete(".*", serve);
    http_->Options(".*", serve);
    http_->set_socket_options(ListenSocketOptions);
    // An answer is headers and body in two writes; without this the body waits for the
    // client's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_keep_alive_max_count(kKeepAliveRequests);

    int port = options_.port;
    if (port == 0)
        port = http_->bind_to_any_port(options_.bindAddress);
    else if (!http_->bind_to_port(options_.bindAddress, port))
        port = -1;
    if (port <= 0)
        return fail("cannot listen on " + options_.bindAddress + ":" +
                    std::to_string(options_.port) + " (address not available or port in use)");
    port_ = port;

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
        http_->listen_after_bind();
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
        http_->stop();
        EndReadingOnConnections(port_);
        thread_.join();
        Log::Get().info("server on {} stopped", BaseUrl());
    }
    http_.reset();
    operations_.reset();
    store_.reset();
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

void GameServer::Serve(const httplib::Request& request, httplib::Response& response) {
    std::string_view path = request.path;
    if (path.starts_with('/')) path.remove_prefix(1);
    // The path of an unknown request is the client's text: it is not written to the log.
    if (!GameOperations::Knows(path)) {
        response.status = 404;
        Log::Get().info("server: {} on an unknown path -> 404", request.method);
        return;
    }
    if (request.method != "POST") {
        response.status = 405;
        response.set_header("Allow", "POST");
        Log::Get().info("server: {} /{} -> 405", request.method, path);
        return;
    }

    const FaultInjector::Fault fault = faults_.For(path);
    if (fault.delayMs > 0 && !Wait(fault.delayMs)) {
        response.status = 503;
        Log::Get().info("server: /{} -> 503 (stopping)", path);
        return;
    }
    if (fault.drop) {
        const int sock = ConnectionSocket(request);
        if (sock >= 0 && shutdown(sock, SHUT_RDWR) == 0) {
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
        Log::Get().info("server: /{} -> {} (fault)", path, *fault.code);
        return;
    }

    const GameOperations::Answer answer = operations_->Handle(path, request.body);
    response.set_content(answer.body, kContentType);
    Log::Get().info("server: /{} -> {}", path, answer.code);
}

}  // namespace quistel
