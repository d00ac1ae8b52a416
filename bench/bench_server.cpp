// Round trips per second against the local game server on loopback, through one keep-alive
// client: a guest registration and the upload of a late-game save.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "LateGameSave.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "server/GameServer.h"

namespace quistel {
namespace {

namespace fs = std::filesystem;
using bench::Json;

// Unix seconds written into the ut field of the requests and passed to the AuthHelper calls that
// compute their tokens and digests, so field and digest agree. Change it in one place only.
constexpr std::int64_t kNow = 1'735'689'600;

// Loaded once, on first use. The server's options and the requests built below take their secrets
// from here, so both sides compute with the same ones.
const LoginSecrets& Secrets() {
    static const LoginSecrets secrets = LoginSecrets::FromSettings(
        Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
    return secrets;
}

// One server for the whole run, on a free port over a fresh database in a folder of its own.
class BenchServer {
  public:
    // A failed start does not throw: the reason stays in error_, and ServerReady turns it into a
    // skipped benchmark.
    BenchServer() {
        Log::SetConsoleLevel(spdlog::level::warn);
        std::string pattern = (fs::temp_directory_path() / "quistel-bench-server-XXXXXX").string();
        // mkdtemp creates the folder and writes its unique suffix over the six X's in place, hence
        // a writable string and not a literal.
        dir_ = ::mkdtemp(pattern.data());
        ServerOptions options;
        options.dbPath = (dir_ / "bench.db").string();
        options.secrets = Secrets();
        server_ = std::make_unique<GameServer>(std::move(options));
        // An empty error_ means success to ServerReady, so a start that fails without a reason
        // still gets a text.
        if (!server_->Start(&error_) && error_.empty()) error_ = "the server did not start";
    }
    ~BenchServer() {
        // The server goes first, so that the folder with its database is not removed beneath it.
        server_.reset();
        // With an error code remove_all reports failure instead of throwing, which in a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    std::string Url() const { return server_->BaseUrl(); }
    const std::string& Error() const { return error_; }

  private:
    fs::path dir_;
    std::unique_ptr<GameServer> server_;
    std::string error_;
};

// Built on the first call. Secrets() is completed inside that constructor, so at exit it is
// destroyed after the server.
BenchServer& Server() {
    static BenchServer server;
    return server;
}

httplib::Client MakeClient() {
    httplib::Client client(Server().Url());
    client.set_keep_alive(true);
    // Sends small requests at once instead of letting the system hold them back to join them with
    // later data.
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(2);
    client.set_read_timeout(10);
    return client;
}

// The raw text of the save file after months of play, as the save command writes it.
std::string LateGameSaveText() {
    bench::Json save = bench::LateGameSave();
    save["UT"] = std::to_string(kNow);
    return save.dump(2);
}

// SkipWithError does not leave the benchmark function, so a caller must return when this gives
// false.
bool ServerReady(benchmark::State& state) {
    if (!Server().Error().empty()) {
        state.SkipWithError(Server().Error().c_str());
        return false;
    }
    return true;
}

void BM_GuestRegistration(benchmark::State& state) {
    if (!ServerReady(state)) return;
    httplib::Client client = MakeClient();
    quistel::AuthLogin request;
    request.set_ut(kNow);
    request.set_token(AuthHelper::LoginToken(kNow, Secrets()));
    const std::string body = request.SerializeAsString();
    quistel::RAuthLogin answer;
    for (auto _ : state) {
        const auto result = client.Post("/visitor-reg", body, "application/octet-stream");
        // The order matters: result is tested before it is dereferenced, and code() is read only
        // after a successful parse.
        if (!result || result->status != 200 || !answer.ParseFromString(result->body) ||
            answer.code() != 1) {
            state.SkipWithError("registration failed");
            // After SkipWithError a range-for loop has to be left explicitly.
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the server's work happens outside the benchmark thread and that thread's CPU
// time would miss it.
BENCHMARK(BM_GuestRegistration)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Registration and the building of the body stay outside the timed loop; each round posts the same
// bytes, with the same version.
void BM_SaveLateGameArchive(benchmark::State& state) {
    if (!ServerReady(state)) return;
    httplib::Client client = MakeClient();
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(AuthHelper::LoginToken(kNow, Secrets()));
    quistel::RAuthLogin account;
    const auto registered =
        client.Post("/visitor-reg", login.SerializeAsString(), "application/octet-stream");
    if (!registered || !account.ParseFromString(registered->body) || account.code() != 1) {
        state.SkipWithError("registration failed");
        return;
    }
    // Decrypted with the ut of the answer, not with kNow.
    const std::string password = AuthHelper::DecryptB64Pwd(account.pwd(), account.ut(), Secrets());

    // The archive the game uploads: the save file's raw text as "GameData".
    const std::string archive = Json{{"GameData", LateGameSaveText()}}.dump();
    // 1 735 689 600 is below the 32-bit limit of 2 147 483 647, so the cast keeps the value.
    const auto version = static_cast<std::int32_t>(kNow);
    quistel::SaveArchive request;
    request.mutable_auth()->set_ut(kNow);
    request.mutable_auth()->set_uid(account.uid());
    request.mutable_auth()->set_pwd(
        AuthHelper::PasswordDigest(password, kNow, account.uid(), Secrets()));
    request.mutable_arch()->set_version(version);
    request.mutable_arch()->set_archive(archive);
    // Computed over exactly the archive text and version set above; a change to either needs a new
    // check.
    request.mutable_arch()->set_check(AuthHelper::ArchiveCheck(archive, version, Secrets()));
    const std::string body = request.SerializeAsString();

    quistel::RCode answer;
    for (auto _ : state) {
        const auto result = client.Post("/save-archive", body, "application/octet-stream");
        if (!result || result->status != 200 || !answer.ParseFromString(result->body) ||
            answer.code() != 1) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // The size of the JSON text alone, without the rest of the message.
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
}
BENCHMARK(BM_SaveLateGameArchive)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quistel
