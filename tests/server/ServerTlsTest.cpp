/*
 * Runs the server over HTTPS and checks who gets an answer, what a dropped connection looks like,
 * and how bad certificate files are reported. The fixture first lets its base start a plain
 * server, then writes a certificate into the same temporary folder and restarts with it. From then
 * on the inherited Post and Call go over TLS, with that certificate as the client's CA.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ServerTestSupport.h"
#include "net/AuthHelper.h"

namespace quistel::test {
namespace {

class ServerTlsTest : public ServerTest {
  protected:
    // The base must run first because it makes dir_, where the certificate goes. Its fatal
    // failures do not leave this function by themselves, hence the check before going on.
    void SetUp() override {
        ServerTest::SetUp();
        if (HasFatalFailure()) return;
        files_ = WriteSelfSignedCertificate(dir_);
        ServerOptions options = Options();
        options.certFile = files_.cert.string();
        options.keyFile = files_.key.string();
        StartServer(options);
    }

    // The magic is derived from the same time that is sent as ut, so the two must change together.
    quistel::Init InitRequest() const {
        quistel::Init request;
        request.set_ut(kNow);
        request.set_magic(AuthHelper::InitMagic(kNow, secrets_));
        return request;
    }

    CertificateFiles files_;
};

TEST_F(ServerTlsTest, AClientTrustingTheCertificateIsServed) {
    EXPECT_TRUE(server_->BaseUrl().starts_with("https://127.0.0.1:")) << server_->BaseUrl();
    httplib::Client client(server_->BaseUrl());
    client.set_ca_cert_path(files_.cert.c_str());
    client.enable_server_certificate_verification(true);
    const auto result =
        client.Post("/init", InitRequest().SerializeAsString(), "application/octet-stream");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    quistel::RInit answer;
    ASSERT_TRUE(answer.ParseFromString(result->body));
    EXPECT_EQ(answer.code(), 1);

    // The whole account flow runs over it as well.
    const Guest guest = RegisterGuest();
    // The archive is JSON holding more JSON as an escaped string; comparing the whole text shows
    // that the escapes come back unchanged.
    ASSERT_EQ(
        Call<quistel::RCode>("save-archive", SaveRequest(guest, R"({"GameData":"{\"Skin\":\"tls\"}"})", 4)).code(),
        1);
    EXPECT_EQ(Call<quistel::Archive>("get-archive", AuthFor(guest)).archive(),
              R"({"GameData":"{\"Skin\":\"tls\"}"})");
}

TEST_F(ServerTlsTest, AClientThatDoesNotTrustTheCertificateGetsNoAnswer) {
    // No CA file is set here, so the freshly made certificate has nothing to vouch for it. The
    // exact error is compared to show that the certificate check failed, not the connection.
    httplib::Client verifying(server_->BaseUrl());
    verifying.enable_server_certificate_verification(true);
    const auto refused =
        verifying.Post("/init", InitRequest().SerializeAsString(), "application/octet-stream");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), httplib::Error::SSLServerVerification);

    // Plain HTTP on the HTTPS port is no way around it.
    httplib::Client plain("http://127.0.0.1:" + std::to_string(server_->Port()));
    plain.set_read_timeout(2);
    EXPECT_FALSE(
        plain.Post("/init", InitRequest().SerializeAsString(), "application/octet-stream"));
}

TEST_F(ServerTlsTest, ADroppedConnectionGivesNoResponseOverTlsToo) {
    // The fault is cleared before the second request, which uses the same client and so also shows
    // that it can connect again after a drop.
    server_->Faults().SetDrop("init");
    const auto dropped = Post("init", InitRequest());
    EXPECT_FALSE(dropped);
    server_->Faults().Clear();
    EXPECT_EQ(Call<quistel::RInit>("init", InitRequest()).code(), 1);
}

TEST_F(ServerTlsTest, ACertificateOrKeyThatDoesNotLoadIsAClearError) {
    const auto otherDir = dir_ / "other";
    std::filesystem::create_directories(otherDir);
    const CertificateFiles other = WriteSelfSignedCertificate(otherDir);
    const auto notPem = dir_ / "not.pem";
    std::ofstream(notPem) << "not a certificate\n";

    // In turn: a certificate that is not PEM, a key that is not PEM, a key from another
    // certificate, and a missing file. In the third pair each file is valid alone, and only their
    // mismatch can fail.
    const std::pair<std::filesystem::path, std::filesystem::path> pairs[] = {
        {notPem, files_.key},
        {files_.cert, notPem},
        {files_.cert, other.key},
        {dir_ / "missing.pem", files_.key},
    };
    for (const auto& [cert, key] : pairs) {
        SCOPED_TRACE(cert.filename().string() + " + " + key.filename().string());
        ServerOptions options = Options();
        // The fixture's server is still running on server.db, so these servers get a database path
        // of their own.
        options.dbPath = (dir_ / "other.db").string();
        options.certFile = cert.string();
        options.keyFile = key.string();
        GameServer server(options);
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_NE(error.find("cannot load the certificate"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quistel::test
