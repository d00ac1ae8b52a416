// Load on running game servers: N keep-alive clients, each with an account of its own, send a
// fixed number of requests of each operation asked for, one operation after another, spread
// over the servers given: "init" (a check-in), "visitor-reg" (a new guest account each),
// "save-archive" (a late-game save, a newer version each time) and "get-archive"; it reports
// requests per second and the median and 99th-percentile time of each. With --baseline the
// same clients post the same bodies to an empty handler of the HTTP library in this process:
// what the transport alone costs. scripts/server-load runs it against SQLite and PostgreSQL.
#include <httplib.h>
#include <sys/socket.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LateGameSave.h"
#include "net/ArchiveVersion.h"
#include "net/AuthHelper.h"
#include "net/LoginSecrets.h"
#include "net/quistel.pb.h"
#include "platform/Settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The time the requests carry: the server takes only requests made about now.
const std::int64_t kNow = std::time(nullptr);

struct Account {
    std::int32_t uid = 0;
    std::string password;
};

std::unique_ptr<httplib::Client> Connect(const std::string& url) {
    auto client = std::make_unique<httplib::Client>(url);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    return client;
}

std::string SaveArchiveBody(const Account& account, const std::string& save, std::int64_t version,
                            const quistel::LoginSecrets& secrets) {
    quistel::bench::Json archive = quistel::bench::Json::object();
    archive["GameData"] = save;
    const std::string text = archive.dump();
    quistel::SaveArchive request;
    request.mutable_auth()->set_ut(kNow);
    request.mutable_auth()->set_uid(account.uid);
    request.mutable_auth()->set_pwd(
        quistel::AuthHelper::PasswordDigest(account.password, kNow, account.uid, secrets));
    quistel::ArchiveVersion::Set(*request.mutable_arch(), version);
    request.mutable_arch()->set_archive(text);
    request.mutable_arch()->set_check(quistel::AuthHelper::ArchiveCheck(text, version, secrets));
    return request.SerializeAsString();
}

std::string GetArchiveBody(const Account& account, const quistel::LoginSecrets& secrets) {
    quistel::UserAuth auth;
    auth.set_ut(kNow);
    auth.set_uid(account.uid);
    auth.set_pwd(quistel::AuthHelper::PasswordDigest(account.password, kNow, account.uid, secrets));
    return auth.SerializeAsString();
}

std::string InitBody(const quistel::LoginSecrets& secrets) {
    quistel::Init init;
    init.set_ut(kNow);
    init.set_magic(quistel::AuthHelper::InitMagic(kNow, secrets));
    return init.SerializeAsString();
}

std::string RegistrationBody(const quistel::LoginSecrets& secrets) {
    quistel::AuthLogin login;
    login.set_ut(kNow);
    login.set_token(quistel::AuthHelper::LoginToken(kNow, secrets));
    return login.SerializeAsString();
}

// Whether an answer is the operation's success; the empty handler's every answer is. Every
// answer of the game's operations has its result code as its first field.
bool Succeeded(const httplib::Result& result, bool baseline) {
    if (!result || result->status != 200) return false;
    if (baseline) return true;
    quistel::RCode code;
    return code.ParseFromString(result->body) && code.code() == 1;
}

// The library's server with the listening queue the game server has, so that two hundred
// clients connecting at once are not turned back (httplib's own is 5).
class EmptyServer : public httplib::Server {
  public:
    void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

double Percentile(std::vector<double>& times, double share) {
    if (times.empty()) return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

// One operation: each client sends its share of requests over a connection of its own,
// body(client, index) built before the clock starts. False when a request failed.
bool Run(const std::string& path, const std::vector<std::string>& urls, int clients,
         int requests, bool baseline,
         const std::function<std::string(int client, int index)>& body) {
    const int each = std::max(1, requests / clients);
    std::vector<std::vector<double>> times(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            auto client = Connect(urls[static_cast<std::size_t>(c) % urls.size()]);
            // The connection is made before the clock starts: sixteen at once overflow the
            // server's listen backlog, and a dropped connection attempt is tried again only
            // a second later, which would be measured instead of the requests. An empty
            // "init" changes nothing on the server.
            client->Post("/init", "", "application/octet-stream");
            std::vector<std::string> bodies;
            for (int i = 0; i < each; ++i) bodies.push_back(body(c, i));
            auto& mine = times[static_cast<std::size_t>(c)];
            mine.reserve(bodies.size());
            ++ready;
            while (!go.load()) std::this_thread::yield();
            for (const std::string& request : bodies) {
                const auto start = Clock::now();
                const auto result =
                    client->Post(("/" + path).c_str(), request, "application/octet-stream");
                const auto end = Clock::now();
                mine.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                if (!Succeeded(result, baseline)) ++failures;
            }
        });
    }
    while (ready.load() < clients) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    for (const auto& mine : times) all.insert(all.end(), mine.begin(), mine.end());
    const double count = static_cast<double>(all.size());
    std::printf(
        "%-13s %3d clients %7zu requests %9.0f req/s   p50 %7.2f ms   p99 %7.2f ms   max %7.2f "
        "ms%s\n",
        path.c_str(), clients, all.size(), count / seconds, Percentile(all, 0.50),
        Percentile(all, 0.99), Percentile(all, 1.0),
                failures.load() > 0 ? ("   FAILED " + std::to_string(failures.load())).c_str()
                                    : "");
    return failures.load() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Load on Quistel's game servers: requests per second and latency of its "
                 "operations"};
    std::vector<std::string> urls;
    bool baseline = false;
    int clients = 16;
    int requests = 4000;
    std::vector<std::string> operations = {"save-archive", "get-archive"};
    std::string resources = QUISTEL_SOURCE_RESOURCES;
    app.add_option("--url", urls, "a server to load (give several to spread the clients)")
        ->option_text("URL ...");
    app.add_flag("--baseline", baseline, "load an empty HTTP handler in this process instead");
    app.add_option("--clients", clients, "clients at once (default 16)")
        ->check(CLI::Range(1, 4000))
        ->option_text("N");
    app.add_option("--requests", requests, "requests of each operation in all (default 4000)")
        ->check(CLI::Range(1, 10'000'000))
        ->option_text("N");
    app.add_option("--operations", operations,
                   "the operations, in order: init, visitor-reg, save-archive, get-archive "
                   "(default save-archive get-archive)")
        ->check(CLI::IsMember({"init", "visitor-reg", "save-archive", "get-archive"}))
        ->option_text("OP ...");
    app.add_option("--resources", resources, "the game's resources, for the login secrets")
        ->option_text("DIR");
    CLI11_PARSE(app, argc, argv);
    if (urls.empty() == !baseline) {
        std::cerr << "quistel-server-load: give --url, or --baseline\n";
        return 2;
    }

    EmptyServer empty;
    std::thread serving;
    if (baseline) {
        empty.Post(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("", "application/octet-stream");
        });
        // The library's own way: a thread for each connection, which a keep-alive client
        // holds, so one for each client; a hundred requests to a connection.
        empty.new_task_queue = [clients] {
            return new httplib::ThreadPool(static_cast<std::size_t>(std::max(64, clients)));
        };
        empty.set_keep_alive_max_count(100);
        empty.set_tcp_nodelay(true);
        const int port = empty.bind_to_any_port("127.0.0.1");
        empty.WidenBacklog();
        serving = std::thread([&empty] { empty.listen_after_bind(); });
        while (!empty.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        urls.push_back("http://127.0.0.1:" + std::to_string(port));
    }

    const auto secrets = quistel::LoginSecrets::FromSettings(
        quistel::Settings::Load(fs::path(resources) / "config" / "defaults.json", {}));
    std::vector<Account> accounts(static_cast<std::size_t>(clients));
    const bool archives = std::find_if(operations.begin(), operations.end(), [](const auto& op) {
                              return op == "save-archive" || op == "get-archive";
                          }) != operations.end();
    if (!baseline && archives) {
        for (int c = 0; c < clients; ++c) {
            auto client = Connect(urls[static_cast<std::size_t>(c) % urls.size()]);
            const auto result = client->Post("/visitor-reg", RegistrationBody(secrets),
                                             "application/octet-stream");
            quistel::RAuthLogin answer;
            if (!result || !answer.ParseFromString(result->body) || answer.code() != 1) {
                std::cerr << "quistel-server-load: cannot register a guest on "
                          << urls[static_cast<std::size_t>(c) % urls.size()] << "\n";
                return 1;
            }
            accounts[static_cast<std::size_t>(c)] = {
                answer.uid(), quistel::AuthHelper::DecryptB64Pwd(answer.pwd(), answer.ut(), secrets)};
        }
    }

    const quistel::bench::Json late = quistel::bench::LateGameSave();
    const std::string init = InitBody(secrets);
    const std::string registration = RegistrationBody(secrets);
    bool ok = true;
    for (const std::string& operation : operations) {
        std::function<std::string(int, int)> body;
        if (operation == "init") {
            body = [&](int, int) { return init; };
        } else if (operation == "visitor-reg") {
            body = [&](int, int) { return registration; };
        } else if (operation == "save-archive") {
            body = [&](int c, int i) {
                quistel::bench::Json save = late;
                const std::int64_t version = kNow + i + 1;
                save["UT"] = std::to_string(version);
                return SaveArchiveBody(accounts[static_cast<std::size_t>(c)], save.dump(2),
                                       version, secrets);
            };
        } else {
            body = [&](int c, int) {
                return GetArchiveBody(accounts[static_cast<std::size_t>(c)], secrets);
            };
        }
        ok = Run(operation, urls, clients, requests, baseline, body) && ok;
    }

    if (baseline) {
        empty.stop();
        serving.join();
    }
    return ok ? 0 : 1;
}
