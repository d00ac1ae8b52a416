/*
 * Runs a GameServer inside the test process and builds the requests the tests send it. Options()
 * reads the temporary folder, the manual clock and the secrets, so SetUp makes those three before
 * it starts the first server. The request builders compute their digests from the same secrets
 * that Options() gives the server, which is why both sides agree. StartServer may be called again
 * during a test, and it replaces server and client together. A self-signed certificate can be
 * written for tests that need HTTPS.
 */
#include "ServerTestSupport.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "platform/Log.h"
#include "support/TestEnvironment.h"

namespace quistel::test {

namespace {

// The value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE". The certificate
// stands as both issuer and subject in the context because it signs itself. X509_add_ext stores a
// copy, so the extension made here is freed here.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// The callback returns 1 on success, as OpenSSL's PEM writers do. The file is closed before that
// result is checked, so a failed write does not leave it open.
void WritePem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
    FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr) throw std::runtime_error("cannot write " + file.string());
    const int written = write(out);
    std::fclose(out);
    if (written != 1) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

LoginSecrets ServerTestSecrets() {
    LoginSecrets secrets;
    secrets.salt1 = "tSv1a";
    secrets.salt2 = "tSv2b";
    secrets.initModulus = 983;
    secrets.initAddend = 457;
    secrets.envelopeModulusP = 3;
    secrets.envelopeModulusQ = 2;
    secrets.envelopeMultiplier = 5;
    return secrets;
}

CertificateFiles WriteSelfSignedCertificate(const std::filesystem::path& dir) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (key == nullptr || cert == nullptr) throw std::runtime_error("OpenSSL cannot make a key");
    // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Both bounds are offsets in seconds from the system time, not from the ManualClock: valid
    // from one hour ago until 24 hours ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // This pointer belongs to the certificate, so the entry added through it changes the subject
    // in place and must not be freed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Clients connect by address, and an address is matched against an IP entry, not a DNS one.
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // The signature covers all the fields above, so nothing in the certificate may change after
    // this step.
    if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("OpenSSL cannot sign");

    CertificateFiles files{dir / "cert.pem", dir / "key.pem"};
    WritePem(files.cert, [&](FILE* out) { return PEM_write_X509(out, cert); });
    // No cipher and no passphrase are given, so the key is written unencrypted and can be loaded
    // without a prompt.
    WritePem(files.key, [&](FILE* out) {
        return PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

void ServerTest::SetUp() {
    // A connection the server drops on purpose must fail the client's write, not end the
    // test program.
    std::signal(SIGPIPE, SIG_IGN);
    Log::SetConsoleLevel(spdlog::level::warn);
    dir_ = MakeTempDir("quistel-server");
    clock_ = std::make_shared<ManualClock>(kNow);
    secrets_ = ServerTestSecrets();
    StartServer(Options());
}

// The server goes first so that it no longer uses the database when the folder is removed. The
// error_code overload keeps a failed removal from throwing.
void ServerTest::TearDown() {
    StopServer();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Each call within a test names the same database file, so a restarted server opens the file its
// predecessor used.
ServerOptions ServerTest::Options() const {
    ServerOptions options;
    options.dbPath = (dir_ / "server.db").string();
    options.secrets = secrets_;
    options.reviewVersion = "1.0.7";
    options.clock = clock_;
    return options;
}

// The old server is stopped first, so two never share the database file. A failed ASSERT leaves
// only this function, with client_ still null; callers that go on to use it must check
// HasFatalFailure().
void ServerTest::StartServer(ServerOptions options) {
    StopServer();
    server_ = std::make_unique<GameServer>(options);
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    // A self-signed certificate is its own authority, so over HTTPS the client gets the server's
    // certificate file as its CA file.
    const std::string trusted = server_->BaseUrl().starts_with("https://") ? options.certFile : "";
    client_ = std::make_unique<httplib::Client>(server_->BaseUrl());
    if (!trusted.empty()) client_->set_ca_cert_path(trusted.c_str());
    // Timeouts are in seconds; they turn a server that hangs into a failed request instead of a
    // stalled test run.
    client_->set_connection_timeout(2);
    client_->set_read_timeout(5);
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
}

// The client goes first, which closes its kept-alive connection before the server shuts down.
// Resetting an empty pointer does nothing, so this may run before the first start or twice in a
// row.
void ServerTest::StopServer() {
    client_.reset();
    server_.reset();
}

// Paths are passed without the leading slash: "init" is sent to "/init".
httplib::Result ServerTest::Post(const std::string& path, const std::string& body) {
    return client_->Post(("/" + path).c_str(), body, "application/octet-stream");
}

httplib::Result ServerTest::Post(const std::string& path,
                                 const google::protobuf::Message& request) {
    return Post(path, request.SerializeAsString());
}

// The password comes back enciphered with the answer's own time, so it is deciphered with
// answer.ut() and not with kNow.
Guest ServerTest::RegisterGuest() {
    quistel::AuthLogin request;
    request.set_ut(kNow);
    request.set_token(AuthHelper::LoginToken(kNow, secrets_));
    const auto answer = Call<quistel::RAuthLogin>("visitor-reg", request);
    EXPECT_EQ(answer.code(), 1);
    return Guest{answer.uid(), AuthHelper::DecryptB64Pwd(answer.pwd(), answer.ut(), secrets_)};
}

// The digest covers the time and the uid, so both must equal the values set in the message.
quistel::UserAuth ServerTest::AuthFor(const Guest& guest, std::int64_t ut) const {
    quistel::UserAuth auth;
    auth.set_ut(ut);
    auth.set_uid(guest.uid);
    auth.set_pwd(AuthHelper::PasswordDigest(guest.password, ut, guest.uid, secrets_));
    return auth;
}

// The check is computed over the archive text and the version together; a test that alters either
// one afterwards no longer has a matching check.
quistel::SaveArchive ServerTest::SaveRequest(const Guest& guest, const std::string& archive,
                                             std::int64_t version) const {
    quistel::SaveArchive request;
    *request.mutable_auth() = AuthFor(guest);
    ArchiveVersion::Set(*request.mutable_arch(), version);
    request.mutable_arch()->set_archive(archive);
    request.mutable_arch()->set_check(AuthHelper::ArchiveCheck(archive, version, secrets_));
    return request;
}

quistel::IdCard ServerTest::IdCardRequest(const Guest& guest, const std::string& number,
                                          const std::string& name) const {
    quistel::IdCard request;
    *request.mutable_auth() = AuthFor(guest);
    request.set_id(number);
    request.set_name(name);
    return request;
}

}  // namespace quistel::test
