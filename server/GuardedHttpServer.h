#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <set>

#include "server/ServerLimits.h"
#include "server/ThrottledLog.h"

namespace quistel {

class GuardedStream;

// httplib's server with every connection read and written through a GuardedStream, over
// plain HTTP or TLS, and only so many connections at once: one more is answered 503 and
// closed instead of waiting for a worker. A request body in a content coding or a form is
// refused (415; the game sends one plain encoded message), a stated length over the limit
// (413) or one that is no single decimal number (400) before the body is read, also when the
// client waits for "100 Continue"; a request that goes past a limit while it is read is
// answered 431, 413 or 408, and one httplib cannot read 400. Each refusal ends its connection
// after the answer.
class GuardedHttpServer : public httplib::Server {
  public:
    using TlsContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

    // Without tls (null) the server speaks plain HTTP.
    GuardedHttpServer(ServerLimits limits, TlsContext tls);
    ~GuardedHttpServer() override;

    // Ends the reading side of every open connection and of each one accepted from now
    // on: one idling between requests closes at once, one being answered still gets its
    // answer.
    void EndReading();

    // The connection of the request being handled on this thread, or null.
    static GuardedStream* CurrentConnection();
    // The answer is the last on its connection; a body left unread is not taken for the
    // next request.
    static void CloseAfterAnswer(httplib::Response& response);

  private:
    bool process_and_close_socket(socket_t sock) override;
    HandlerResponse Admit(const httplib::Request& request, httplib::Response& response);
    void AnswerBreach(httplib::Response& response);
    void TurnAway(int sock);

    const ServerLimits limits_;
    const TlsContext tls_;
    ThrottledLog refusals_;

    std::mutex mutex_;
    std::set<int> open_;
    bool endReading_ = false;
};

}  // namespace quistel
