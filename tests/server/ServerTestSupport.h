#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "server/GameServer.h"

namespace quistel::test {

// 2024-06-15 12:00 in Beijing: the server's clock and the time of every request.
inline constexpr std::int64_t kNow = 1'718'424'000;

// Secrets unlike the shipped ones, so a server that read the installed settings instead of
// its options would fail every digest.
LoginSecrets ServerTestSecrets();

// The files of a self-signed certificate for 127.0.0.1 (and localhost), made with OpenSSL.
struct CertificateFiles {
    std::filesystem::path cert;
    std::filesystem::path key;
};
CertificateFiles WriteSelfSignedCertificate(const std::filesystem::path& dir);

// A guest account as the game holds it after registration.
struct Guest {
    std::int32_t uid = 0;
    std::string password;
};

// A server on a free loopback port over a fresh database in a folder of its own, and a plain
// keep-alive client for it.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ServerOptions Options() const;
    // Replaces the running server (if any) with one on these options; fails the test when
    // it does not start.
    void StartServer(ServerOptions options);
    void StopServer();

    httplib::Result Post(const std::string& path, const std::string& body);
    httplib::Result Post(const std::string& path, const google::protobuf::Message& request);

    // One operation; its answer decoded as Answer. A missing answer, a status other than
    // 200 or a body that does not decode fails the test.
    template <class Answer>
    Answer Call(const std::string& path, const google::protobuf::Message& request) {
        Answer answer;
        const httplib::Result result = Post(path, request);
        if (!result) {
            ADD_FAILURE() << path << ": no response (" << httplib::to_string(result.error()) << ")";
            return answer;
        }
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_TRUE(answer.ParseFromString(result->body)) << path << ": the answer does not decode";
        return answer;
    }

    // Registers a guest the way the game does and deciphers its password.
    Guest RegisterGuest();
    quistel::UserAuth AuthFor(const Guest& guest, std::int64_t ut = kNow) const;
    // An upload as the game sends it: the version in both fields.
    quistel::SaveArchive SaveRequest(const Guest& guest, const std::string& archive,
                                     std::int64_t version) const;
    quistel::IdCard IdCardRequest(const Guest& guest, const std::string& number,
                                  const std::string& name) const;

    std::filesystem::path dir_;
    std::shared_ptr<ManualClock> clock_;
    LoginSecrets secrets_;
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace quistel::test
