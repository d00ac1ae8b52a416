#include "server/GuardedHttpServer.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <string>

#include "server/ConnectionQueue.h"
#include "server/GuardedStream.h"

namespace quistel {

namespace {

thread_local GuardedStream* t_current = nullptr;

constexpr std::string_view kBusyAnswer =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Makes a stream this thread's current connection for as long as it lives.
class CurrentScope {
  public:
    explicit CurrentScope(GuardedStream* stream) { t_current = stream; }
    ~CurrentScope() { t_current = nullptr; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
};

std::chrono::seconds WholeSeconds(std::chrono::milliseconds time) {
    return std::chrono::ceil<std::chrono::seconds>(time);
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(ServerLimits limits, TlsContext tls)
    : limits_(limits), tls_(std::move(tls)), refusals_(10, std::chrono::minutes(1)) {
    new_task_queue = [this] {
        auto* queue = new ConnectionQueue(
            limits_, tls_.get(), keep_alive_max_count_,
            [this](GuardedStream& stream, bool last) { return ServeRequest(stream, last); });
        queue_ = queue;
        return queue;
    };
    // What the answers' Keep-Alive header announces; the wait itself is the stream's.
    set_keep_alive_timeout(WholeSeconds(limits_.idleTime).count());
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return Admit(request, response);
    });
    // A client that waits to be asked for its body hears a refusal instead.
    set_expect_100_continue_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            return Admit(request, response) == HandlerResponse::Handled ? response.status : 100;
        });
    set_error_handler(
        HandlerWithResponse([this](const httplib::Request&, httplib::Response& response) {
            AnswerBreach(response);
            return HandlerResponse::Unhandled;
        }));
}

GuardedHttpServer::~GuardedHttpServer() = default;

GuardedStream* GuardedHttpServer::CurrentConnection() {
    return t_current;
}

void GuardedHttpServer::CloseAfterAnswer(httplib::Response& response) {
    // httplib adds a header each time it is set.
    if (response.get_header_value("Connection") != "close")
        response.set_header("Connection", "close");
    if (t_current != nullptr) t_current->EndAfterAnswer();
}

bool GuardedHttpServer::Listen() {
    const bool listened = listen_after_bind();
    queue_ = nullptr;
    return listened;
}

void GuardedHttpServer::WidenBacklog() {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

std::size_t GuardedHttpServer::OpenConnections() const {
    const ConnectionQueue* queue = queue_.load();
    return queue != nullptr ? queue->OpenConnections() : 0;
}

std::size_t GuardedHttpServer::BusyWorkers() const {
    const ConnectionQueue* queue = queue_.load();
    return queue != nullptr ? queue->BusyWorkers() : 0;
}

httplib::Server::HandlerResponse GuardedHttpServer::Admit(const httplib::Request& request,
                                                          httplib::Response& response) {
    const std::string coding = request.get_header_value("Content-Encoding");
    if (!coding.empty() && strcasecmp(coding.c_str(), "identity") != 0) {
        response.status = 415;
        response.set_header("Accept-Encoding", "identity");
        CloseAfterAnswer(response);
        refusals_.Write(spdlog::level::info, "server: a request body in a content coding -> 415");
        return HandlerResponse::Handled;
    }
    // A body is one encoded message; httplib would take a form apart into parts no
    // handler asks for.
    if (request.is_multipart_form_data()) {
        response.status = 415;
        CloseAfterAnswer(response);
        refusals_.Write(spdlog::level::info, "server: a request body that is a form -> 415");
        return HandlerResponse::Handled;
    }
    // httplib reads a length no number holds, or a negative one, as the largest number and
    // waits for that body; of two lengths it reads the first.
    const std::size_t lengths = request.get_header_value_count("Content-Length");
    const std::string length = request.get_header_value("Content-Length");
    std::uint64_t stated = 0;
    const auto parsed = std::from_chars(length.data(), length.data() + length.size(), stated);
    bool readable =
        lengths == 0 || (parsed.ptr == length.data() + length.size() &&
                         (parsed.ec == std::errc() || parsed.ec == std::errc::result_out_of_range));
    for (std::size_t i = 1; i < lengths; ++i)
        readable = readable && request.get_header_value("Content-Length", i) == length;
    if (!readable) {
        response.status = 400;
        CloseAfterAnswer(response);
        refusals_.Write(spdlog::level::info, "server: a request length that is no length -> 400");
        return HandlerResponse::Handled;
    }
    if (lengths > 0 && (parsed.ec != std::errc() || stated > limits_.maxBodyBytes)) {
        response.status = 413;
        CloseAfterAnswer(response);
        refusals_.Write(spdlog::level::info, "server: a request body over " +
                                                 std::to_string(limits_.maxBodyBytes) +
                                                 " bytes -> 413");
        return HandlerResponse::Handled;
    }
    return HandlerResponse::Unhandled;
}

// httplib answers 400 (414 for a long request line) to any request it could not read, and
// would take what follows it for the next request; the stream knows when it was because the
// request went past a limit.
void GuardedHttpServer::AnswerBreach(httplib::Response& response) {
    if (response.status != 400 && response.status != 414) return;
    CloseAfterAnswer(response);
    if (t_current == nullptr || response.status != 400) return;
    switch (t_current->breach()) {
        case GuardedStream::Breach::None:
            return;
        case GuardedStream::Breach::HeadTooLarge:
            response.status = 431;
            refusals_.Write(spdlog::level::info,
                            "server: a request head over " +
                                std::to_string(limits_.maxHeaderBytes) + " bytes or " +
                                std::to_string(limits_.maxHeaderCount) + " headers -> 431");
            break;
        case GuardedStream::Breach::BodyTooLarge:
            response.status = 413;
            refusals_.Write(spdlog::level::info, "server: a request body over " +
                                                     std::to_string(limits_.maxBodyBytes) +
                                                     " bytes -> 413");
            break;
        case GuardedStream::Breach::TooSlow:
            response.status = 408;
            refusals_.Write(spdlog::level::info, "server: a request not sent in time -> 408");
            break;
    }
}

void GuardedHttpServer::TurnAway(int sock) {
    // A TLS client would not understand a plain answer; it only sees the close.
    if (!tls_) send(sock, kBusyAnswer.data(), kBusyAnswer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_RDWR);
    close(sock);
    refusals_.Write(spdlog::level::warn, "server: " + std::to_string(limits_.maxConnections) +
                                             " connections open, one more turned away");
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    ConnectionQueue* queue = queue_.load();
    if (queue != nullptr && queue->Take(sock)) return true;
    TurnAway(sock);
    return false;
}

bool GuardedHttpServer::ServeRequest(GuardedStream& stream, bool last) {
    const CurrentScope current(&stream);
    bool clientCloses = false;
    const bool served =
        process_request(stream, last, clientCloses,
                        [&stream](httplib::Request& request) { request.ssl = stream.Ssl(); });
    const bool sent = stream.Flush();
    return served && sent && !clientCloses && !stream.Ending();
}

}  // namespace quistel
