/*
 * These tests settle which server addresses the client takes and what becomes of a request when
 * one is refused, from plain strings up to a real TLS handshake. An address comes either from
 * SetBaseUrl or from the /server settings, and the first wins. The string tests ask ServerEndpoint
 * directly; the others send through HTTPController to a loopback server and wait with Idle for a
 * callback. The base URL is kept behind static calls, so a value set by one step stays for the
 * next until it is cleared or replaced.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "net/HTTPController.h"
#include "net/NetTestSupport.h"
#include "net/ServerEndpoint.h"
#include "net/TestHttpServer.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;

struct UrlCase {
    const char* url;
    const char* want;  // the address taken, or nullptr when refused
};

class ServerEndpointTest : public test::NetFixture {};

TEST_F(ServerEndpointTest, PlainHttpOnlyForThisComputer) {
    const UrlCase cases[] = {
        {"http://127.0.0.1:4000", "http://127.0.0.1:4000"},
        {"http://127.9.8.7:4000/", "http://127.9.8.7:4000"},
        {"http://localhost:4000", "http://localhost:4000"},
        {"http://[::1]:4000", "http://[::1]:4000"},
        {"https://game.example.cn", "https://game.example.cn:16306"},
        {"https://10.0.0.5:443", "https://10.0.0.5:443"},
        {"HTTPS://Game.Example.cn:9", "https://Game.Example.cn:9"},
        {"http://game.example.cn:16306", nullptr},
        {"http://10.0.0.5:16306", nullptr},
        {"http://128.0.0.1:4000", nullptr},
        {"http://localhost.example.cn:4000", nullptr},
        {"http://[::2]:4000", nullptr},
        {"ftp://127.0.0.1:21", nullptr},
        {"127.0.0.1:4000", nullptr},
        {"http://127.0.0.1:0", nullptr},
        {"http://127.0.0.1:70000", nullptr},
        {"http://127.0.0.1:40x", nullptr},
        {"http://127.0.0.1:4000/api", nullptr},
        {"http://user@127.0.0.1:4000", nullptr},
        {"https://", nullptr},
    };
    for (const auto& c : cases) {
        // Starting from nothing lets the empty BaseUrl below show that a refused address was not
        // stored, with no leftover from the row before.
        ServerEndpoint::ClearBaseUrl();
        // One capture a row, so an earlier refusal's message cannot satisfy a later row.
        ScopedLogCapture log;
        const bool taken = ServerEndpoint::SetBaseUrl(c.url);
        EXPECT_EQ(taken, c.want != nullptr) << c.url;
        if (c.want != nullptr) {
            EXPECT_EQ(ServerEndpoint::BaseUrl(), c.want) << c.url;
        } else {
            EXPECT_EQ(ServerEndpoint::BaseUrl(), "") << c.url;
            EXPECT_TRUE(log.Contains("被拒绝")) << c.url;
        }
    }
}

TEST_F(ServerEndpointTest, TheHostSettingMeansHttpsOnTheHttpsPortAndRefusesRemoteHttp) {
    EXPECT_FALSE(ServerEndpoint::Current()) << "an empty host means the embedded server";

    // A bare name, with neither scheme nor port, becomes https on 16306 for requests and wss on
    // 16301 for the socket.
    Settings().Set("/server/host", "game.example.cn");
    auto address = ServerEndpoint::Current();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->Url(), "https://game.example.cn:16306");
    EXPECT_EQ(address->caFile, ServerEndpoint::kSystemCaFile);
    EXPECT_EQ(ServerEndpoint::WebSocketUrl(), "wss://game.example.cn:16301");

    // A changed setting counts from the next Current call, with nothing to reload in between.
    Settings().Set("/server/caFile", "/opt/quistel/ca.pem");
    EXPECT_EQ(ServerEndpoint::Current()->caFile, "/opt/quistel/ca.pem");

    ScopedLogCapture log;
    // Plain http to a remote host yields no address at all; it is not quietly raised to https.
    Settings().Set("/server/host", "http://game.example.cn");
    EXPECT_FALSE(ServerEndpoint::Current());
    EXPECT_TRUE(log.Contains("服务器地址设置 \"http://game.example.cn\" 被拒绝"));

    // The embedded server's address wins over the settings.
    ASSERT_TRUE(ServerEndpoint::SetBaseUrl("http://127.0.0.1:5000"));
    // The refused host is still in the settings here, and it does not get in the way of the base
    // URL.
    EXPECT_EQ(ServerEndpoint::BaseUrl(), "http://127.0.0.1:5000");
}

TEST_F(ServerEndpointTest, ARefusedAddressSendsNothing) {
    test::TestHttpServer server;
    server.On("init", test::TestHttpServer::Answer{200, "x", 0});
    // What a settings file could ask for: the test server under a name that is not loopback.
    Settings().Set("/server/host", "http://127.0.0.1.nip.io:" + std::to_string(server.Port()));
    std::optional<HttpFailure> failure;
    HTTPController::Get().SendHttpReq(
        "init", quistel::Init(), [](const std::string&) { FAIL() << "answered"; },
        [&failure](const HttpFailure& f) { failure = f; });
    // The callbacks hold references to locals of this test and may run after SendHttpReq returns,
    // so they must be done before failure is read or goes out of scope.
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(failure);
    // Status 0 marks a request that ended without any HTTP answer.
    EXPECT_EQ(failure->status, 0);
    // The server has a 200 ready for "init", so a count of zero means the request never got as far
    // as its handler.
    EXPECT_EQ(server.Served(), 0);
}

// A server certificate made for this test alone, for the name "localhost" only.
class SelfSignedServer {
  public:
    // The certificate signs itself and can therefore serve as its own CA file later. The key is
    // written without a passphrase because SSLServer is given none. Both files land in dir, which
    // must be writable.
    explicit SelfSignedServer(const fs::path& dir)
        : cert_(dir / "cert.pem"), key_(dir / "key.pem") {
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
            " -addext subjectAltName=DNS:localhost -keyout '" +
            key_.string() + "' -out '" + cert_.string() + "' >/dev/null 2>&1";
        // The exit code and both files have to be right before a server is made; otherwise server_
        // stays null and Ok() tells the test to stop.
        ok_ = std::system(command.c_str()) == 0 && fs::exists(cert_) && fs::exists(key_);
        if (ok_)
            server_ = std::make_unique<test::TestHttpServer>(
                std::make_unique<httplib::SSLServer>(cert_.c_str(), key_.c_str()));
    }
    bool Ok() const { return ok_; }
    const fs::path& Cert() const { return cert_; }
    // Call only after Ok() returned true, since this dereferences server_.
    test::TestHttpServer& Server() { return *server_; }

  private:
    fs::path cert_;
    fs::path key_;
    bool ok_ = false;
    std::unique_ptr<test::TestHttpServer> server_;
};

class HttpsTest : public test::NetFixture {
  protected:
    // Sends one request and tells whether its answer came through.
    std::optional<HttpFailure> Request(const std::string& url) {
        EXPECT_TRUE(ServerEndpoint::SetBaseUrl(url));
        std::optional<HttpFailure> failure;
        bool answered = false;
        HTTPController::Get().SendHttpReq(
            "init", quistel::Init(),
            [&answered](const std::string& body) { answered = body == "secure"; },
            [&failure](const HttpFailure& f) { failure = f; });
        EXPECT_TRUE(Idle());
        // An empty result means success to the caller, so a lost callback or an answer with
        // another body needs a failure of its own. The -1 keeps it apart from the 0 of a refused
        // connection.
        if (!failure && !answered) return HttpFailure{-1, "no continuation ran"};
        return failure;
    }
};

// Three requests go to the same server and change one thing at a time: first neither setting nor
// trust, then the CA file, then the host name. Each result can so be put down to that one change.
TEST_F(HttpsTest, ACertificateIsTrustedOnlyWhenItsAuthorityIsConfiguredAndTheNameMatches) {
    SelfSignedServer tls(DataDir());
    ASSERT_TRUE(tls.Ok()) << "the openssl command line made no certificate";
    tls.Server().On("init", test::TestHttpServer::Answer{200, "secure", 0});
    const std::string port = std::to_string(tls.Server().Port());

    // The system's trust store has never heard of it.
    auto refused = Request("https://localhost:" + port);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 0);

    // This stays set for the last request too, so the chain is accepted there and only the name is
    // left to fail.
    Settings().Set("/server/caFile", tls.Cert().string());
    EXPECT_FALSE(Request("https://localhost:" + port)) << "trusted once it is the CA file";

    // Same server and trust, but the certificate does not name 127.0.0.1.
    auto wrongName = Request("https://127.0.0.1:" + port);
    ASSERT_TRUE(wrongName);
    EXPECT_EQ(wrongName->status, 0);
}

}  // namespace
}  // namespace quistel
