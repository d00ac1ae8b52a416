// Round trips per second against the local game server (the quistel-server program) on
// loopback, through one keep-alive client: a guest registration and the upload of a
// late-game save.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Settings.h"

extern char** environ;

namespace quistel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr std::int64_t kNow = 1'735'689'600;

// The server program: $QUISTEL_SERVER_PROGRAM, else the one built beside the benchmarks.
fs::path ServerProgram() {
    if (const char* env = std::getenv("QUISTEL_SERVER_PROGRAM"); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    return fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / "quistel-server";
}

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One quistel-server for the whole run, on a free port over a fresh database, ended with
// SIGTERM when the program exits.
class ServerProcess {
  public:
    ServerProcess() {
        std::string pattern = (fs::temp_directory_path() / "quistel-bench-server-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        const fs::path output = dir_ / "server.log";
        std::vector<std::string> args{ServerProgram().string(),
                                      "--port",
                                      "0",
                                      "--db",
                                      (dir_ / "bench.db").string(),
                                      "--resources",
                                      QUISTEL_SOURCE_RESOURCES};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && url_.empty() && std::chrono::steady_clock::now() < deadline) {
            const std::string text = FileText(output);
            const auto at = text.find("listening on ");
            const auto end = at == std::string::npos ? at : text.find_first_of(" \r\n", at + 13);
            if (end != std::string::npos) url_ = text.substr(at + 13, end - at - 13);
            if (url_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (url_.empty())
            error_ = "quistel-server (" + ServerProgram().string() +
                     ") did not start: " + FileText(output);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    const std::string& Url() const { return url_; }
    const std::string& Error() const { return error_; }

  private:
    fs::path dir_;
    pid_t pid_ = -1;
    std::string url_;
    std::string error_;
};

ServerProcess& Server() {
    static ServerProcess server;
    return server;
}

const LoginSecrets& Secrets() {
    static const LoginSecrets secrets = LoginSecrets::FromSettings(
        Settings::Load(fs::path(QUISTEL_SOURCE_RESOURCES) / "config" / "defaults.json", {}));
    return secrets;
}

httplib::Client MakeClient() {
    httplib::Client client(Server().Url());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(2);
    client.set_read_timeout(10);
    return client;
}

// The raw text of a save file after months of play: every chapter passed, every slot
// upgraded, a full bag, many buffs, two careers, tasks and red dots.
std::string LateGameSaveText() {
    Json save = Json::object();
    save["Version"] = 100;
    save["UT"] = std::to_string(kNow);
    save["LastTime"] = std::to_string(kNow - 600);
    save["Experience"] = 987654;
    save["Level"] = 38;
    save["Skin"] = "skin_38";
    save["Strength"] = 17;
    save["RealNameStatus"] = 1;
    save["Iq"] = 512;
    save["Eq"] = 498;
    save["Money"] = 2'000'000'000;
    Json chapters = Json::object();
    for (int chapter = 1; chapter <= 60; ++chapter) {
        Json passPart = Json::object();
        Json rewarded = Json::object();
        for (int part = 1; part <= 5; ++part) {
            passPart[std::to_string(part)] = part % 3 == 0 ? 4 : 6;
            rewarded[std::to_string(part)] = true;
        }
        chapters[std::to_string(chapter <= 57 ? chapter : 100 + chapter - 57)] = {
            {"PassPart", passPart}, {"Rewarded", rewarded}, {"Index", 5}, {"JumpTo", 5}};
    }
    save["Chapter"] = chapters;
    Json furniture = Json::object();
    for (const char* slot : {"Sofa", "TvDask", "Dask", "Fan", "Chest", "Bed", "Tv", "Shoebox",
                             "DiningTables", "Washer"})
        furniture[slot] = {{"Id", 109}, {"Level", 4}, {"Status", 2}, {"TotalLv", 44}};
    save["NormalFurnitureDict"] = furniture;
    Json buffs = Json::object();
    for (int i = 0; i < 30; ++i) buffs[std::to_string(1001 + i)] = 86400 + i * 250;
    save["Buffs"] = buffs;
    Json bag = Json::object();
    for (int i = 0; i < 40; ++i)
        bag[std::to_string(i < 20 ? 30001 + i : 40001 + i)] = {{"Count", 3 + i}};
    save["BagDict"] = bag;
    Json mainTasks = Json::array();
    for (int i = 0; i < 120; ++i) mainTasks.push_back(1000 + i);
    save["MainTskRewardedIds"] = mainTasks;
    save["JobEvtShowed"] = Json::array({1, 2, 3, 4});
    return save.dump(2);
}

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
        if (!result || result->status != 200 || !answer.ParseFromString(result->body) ||
            answer.code() != 1) {
            state.SkipWithError("registration failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GuestRegistration)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    const std::string password = AuthHelper::DecryptB64Pwd(account.pwd(), account.ut(), Secrets());

    // The archive the game uploads: the save file's raw text as "GameData".
    const std::string archive = Json{{"GameData", LateGameSaveText()}}.dump();
    const auto version = static_cast<std::int32_t>(kNow);
    quistel::SaveArchive request;
    request.mutable_auth()->set_ut(kNow);
    request.mutable_auth()->set_uid(account.uid());
    request.mutable_auth()->set_pwd(
        AuthHelper::PasswordDigest(password, kNow, account.uid(), Secrets()));
    request.mutable_arch()->set_version(version);
    request.mutable_arch()->set_archive(archive);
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
    state.counters["archive_bytes"] = static_cast<double>(archive.size());
}
BENCHMARK(BM_SaveLateGameArchive)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace quistel
