#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "server/ServerLimits.h"
#include "server/ThrottledLog.h"

namespace quistel {

class ConnectionQueue;
class GuardedStream;

// httplib's server with every connection read and written through a GuardedStream, over
// plain HTTP or TLS, served by a ConnectionQueue's few workers, and only so many connections
// at once: one more is answered 503 and closed at once. A request body in a content coding
// or a form is refused (415; the game sends one plain encoded message), a stated length over
// the limit (413) or one that is no single decimal number (400) before the body is read, also
// when the client waits for "100 Continue"; a request that goes past a limit while it is read
// is answered 431, 413 or 408, and one httplib cannot read 400. Each refusal ends its
// connection after the answer.
class GuardedHttpServer : public httplib::Server {
  public:
    using TlsContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

    // Without tls (null) the server speaks plain HTTP.
    GuardedHttpServer(ServerLimits limits, TlsContext tls);
    ~GuardedHttpServer() override;

    // Serves until stop(); the requests under way are answered before it returns.
    bool Listen();
    // A listening queue long enough for many clients connecting at once (httplib's is 5);
    // after binding.
    void WidenBacklog();
    std::size_t OpenConnections() const;
    std::size_t BusyWorkers() const;

    // The connection of the request being handled on this thread, or null.
    static GuardedStream* CurrentConnection();
    // The answer is the last on its connection; a body left unread is not taken for the
    // next request.
    static void CloseAfterAnswer(httplib::Response& response);

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool ServeRequest(GuardedStream& stream, bool last);
    HandlerResponse Admit(const httplib::Request& request, httplib::Response& response);
    void AnswerBreach(httplib::Response& response);
    void TurnAway(int sock);

    const ServerLimits limits_;
    const TlsContext tls_;
    ThrottledLog refusals_;

    // The queue of the listening loop under way, if any.
    std::atomic<ConnectionQueue*> queue_{nullptr};
};

}  // namespace quistel
