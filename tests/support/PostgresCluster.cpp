/*
 * Runs one throwaway PostgreSQL server for the test process and gives each caller a new database
 * on it. FreshPostgresDatabase asks Shared for the cluster; the first call finds the programs,
 * runs initdb and starts the server, and later calls get the same outcome, good or bad. Reasons
 * for failure travel as text until FreshPostgresDatabase turns them into a skip or a test failure.
 * Destroying the cluster stops the server and then deletes its folder.
 */
#include "support/PostgresCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace quistel::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// initdb creates this role, and the ping and the addresses log in as it, so they must all use the
// same name.
constexpr const char* kSuperuser = "quistel";

// The folder holding initdb and postgres: the newest of Debian's versioned folders, else
// the one on the PATH.
std::optional<fs::path> FindPrograms() {
    const auto hasBoth = [](const fs::path& dir) {
        std::error_code ec;
        return fs::is_regular_file(dir / "initdb", ec) && fs::is_regular_file(dir / "postgres", ec);
    };
    std::vector<std::pair<int, fs::path>> versions;
    std::error_code ec;
    // With an error code a missing folder yields an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            hasBoth(entry.path() / "bin"))
            versions.emplace_back(std::stoi(name), entry.path() / "bin");
    }
    // Versions compare as numbers, so 16 beats 9, which would win as text.
    if (!versions.empty()) return std::max_element(versions.begin(), versions.end())->second;
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        // The last entry has no colon after it, so its end is the string's size and the next start
        // lies beyond it: "/a:/b" gives 0 to 2, 3 to 5, then stops at 6. Empty entries are
        // skipped.
        for (std::size_t start = 0; start <= all.size();) {
            const std::size_t end = std::min(all.find(':', start), all.size());
            const fs::path dir = all.substr(start, end - start);
            if (!dir.empty() && hasBoth(dir)) return dir;
            start = end + 1;
        }
    }
    return std::nullopt;
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads which one. Returns 0
// if either call fails.
int FreePort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(sock);
    return port;
}

// Who the cluster's programs run as: ourselves, or "nobody" when we are root.
struct RunAs {
    bool change = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Starts a program with its output in log, as runAs, told to quit with signal (when not 0)
// once this thread ends.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log, const RunAs& runAs,
            int quitSignal) {
    // The argument array is built before the fork, as the child must not allocate: another thread
    // may have held the heap's lock. The pointers refer to the strings in copies, which must stay
    // unchanged until exec.
    std::vector<char*> argv;
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before the fork so the child can notice a parent that died before the death signal was
    // set; that signal would never come.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // In the child, groups are changed before the user, because after setuid it no longer has the
    // right to change them. Exit code 126 means the preparation failed and 127 that exec did.
    if (pid == 0) {
        // Only what is safe between fork and exec from here on.
        if (runAs.change &&
            (setgroups(0, nullptr) != 0 || setgid(runAs.gid) != 0 || setuid(runAs.uid) != 0))
            _exit(126);
        // Set after the change of user, which would clear it.
        if (quitSignal != 0 && (prctl(PR_SET_PDEATHSIG, quitSignal) != 0 || getppid() != parent))
            _exit(126);
        // dup2 leaves the copies open across exec, while the descriptors opened above close
        // themselves.
        if (out < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (out >= 0) close(out);
    if (in >= 0) close(in);
    return pid;
}

// At most the last 2000 bytes, to keep failure messages short; a log that cannot be read gives an
// empty text.
std::string Tail(const fs::path& log) {
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

// Empty while the program still runs, or when waitpid fails. A value means the process has been
// reaped and its pid must not be used again. Death by a signal gives 128 plus its number, so
// SIGKILL reads as 137.
std::optional<int> ExitCode(pid_t pid, bool wait) {
    int status = 0;
    if (waitpid(pid, &status, wait ? 0 : WNOHANG) != pid) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Null with installed false means there are no programs; null with installed true means the start
// failed. The slot remembers the first attempt either way, and its static lifetime stops the
// server at process exit. The server's quit signal is bound to the thread that made the first
// call, so that thread must outlive the use of the cluster.
PostgresCluster* PostgresCluster::Shared(bool& installed, std::string& why) {
    struct Slot {
        bool tried = false;
        bool installed = false;
        std::string why;
        std::unique_ptr<PostgresCluster> cluster;
    };
    static Slot slot;
    if (!slot.tried) {
        slot.tried = true;
        const std::optional<fs::path> programs = FindPrograms();
        slot.installed = programs.has_value();
        if (!programs) {
            slot.why =
                "PostgreSQL's server programs (initdb, postgres) are not installed: neither in "
                "/usr/lib/postgresql/*/bin nor on the PATH (Debian: the package postgresql)";
        } else {
            std::unique_ptr<PostgresCluster> cluster(new PostgresCluster());
            // A cluster that failed to start is destroyed at the end of this block, which clears
            // away its process and folder.
            if (cluster->Start(*programs, slot.why)) slot.cluster = std::move(cluster);
        }
    }
    installed = slot.installed;
    why = slot.why;
    return slot.cluster.get();
}

bool PostgresCluster::Start(const fs::path& programs, std::string& why) {
    // Run as root, the cluster belongs to "nobody", who must reach its folder: a private
    // TMPDIR would not do, the shared /tmp does.
    const fs::path base = geteuid() == 0 ? fs::path("/tmp") : fs::temp_directory_path();
    std::string pattern = (base / "quistel-pg-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place.
    if (mkdtemp(pattern.data()) == nullptr) {
        why = "cannot make a temporary folder for the cluster";
        return false;
    }
    // Stored at once, so the destructor removes the folder whichever later step fails.
    dir_ = pattern;
    RunAs runAs;
    // PostgreSQL's programs refuse to run as root.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            why = "running as root, and there is no user \"nobody\" to run PostgreSQL as";
            return false;
        }
        runAs = {true, nobody->pw_uid, nobody->pw_gid};
        // mkdtemp makes a folder only its owner can enter, so without this the other user could
        // not create the data in it.
        if (chown(dir_.c_str(), runAs.uid, runAs.gid) != 0) {
            why = "cannot give the cluster's folder to the user \"nobody\"";
            return false;
        }
    }

    const fs::path data = dir_ / "data";
    const fs::path initdbLog = dir_ / "initdb.log";
    const pid_t initdb = Spawn({(programs / "initdb").string(), "-D", data.string(), "-U",
                                kSuperuser, "--auth=trust", "-E", "UTF8", "--locale=C", "-N"},
                               initdbLog, runAs, SIGKILL);
    // An empty exit code also differs from 0, so a failed wait counts as a failed initdb.
    if (initdb < 0 || ExitCode(initdb, true) != 0) {
        why = "initdb failed:\n" + Tail(initdbLog);
        return false;
    }

    const fs::path serverLog = dir_ / "postgres.log";
    // A port found free may be taken before the server binds it: then another is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        // The data need not survive a crash, so the settings that protect it on disk are turned
        // off for speed. The socket goes into the cluster's own folder, as the default directory
        // may not be writable for this user.
        server_ = Spawn({(programs / "postgres").string(), "-D", data.string(), "-p",
                         std::to_string(port_), "-c", "listen_addresses=127.0.0.1", "-c",
                         "unix_socket_directories=" + dir_.string(), "-c", "fsync=off", "-c",
                         "synchronous_commit=off", "-c", "full_page_writes=off", "-c",
                         "shared_buffers=16MB", "-c", "max_connections=200"},
                        serverLog, runAs, SIGQUIT);
        if (server_ < 0) break;
        const std::string ping = "host=127.0.0.1 port=" + std::to_string(port_) + " user=" +
                                 kSuperuser + " dbname=postgres connect_timeout=2";
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            if (PQping(ping.c_str()) == PQPING_OK) return true;
            // The server ended by itself, as it does when its port is taken. It is reaped now, so
            // the pid is cleared to keep the destructor from signalling a stranger, and the next
            // attempt picks another port.
            if (ExitCode(server_, false)) {
                server_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still running but silent until the deadline: another port would not help, and the
        // destructor stops it.
        if (server_ > 0) {
            why = "the PostgreSQL server did not answer within 30 s:\n" + Tail(serverLog);
            return false;
        }
    }
    why = "the PostgreSQL server did not start:\n" + Tail(serverLog);
    return false;
}

PostgresCluster::~PostgresCluster() {
    if (server_ > 0) {
        // A fast shutdown: the connections still open are cut.
        kill(server_, SIGINT);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        bool ended = false;
        while (!(ended = ExitCode(server_, false).has_value()) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!ended) {
            // The last resort after 20 seconds; the blocking wait then makes sure the server is
            // gone before its folder is deleted.
            kill(server_, SIGKILL);
            ExitCode(server_, true);
        }
    }
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

// No password is needed, since initdb was told to trust connections.
std::string PostgresCluster::Address(const std::string& database) const {
    return std::string("postgresql://") + kSuperuser + "@127.0.0.1:" + std::to_string(port_) +
           "/" + database;
}

std::string PostgresCluster::NewDatabase(std::string& why) {
    // The counter grows even if the creation fails, so a name is not tried twice. The command runs
    // through the database "postgres", which initdb creates, because a connection needs an
    // existing one.
    const std::string name = "quistel_" + std::to_string(++databases_);
    if (!Query(Address("postgres"), "CREATE DATABASE " + name, why)) return {};
    return Address(name);
}

// Opens a connection for this one call and returns the first column of the first row. A statement
// without rows gives an empty string, as does an SQL NULL; a failure gives no value and fills why.
std::optional<std::string> PostgresCluster::Query(const std::string& address,
                                                  const std::string& sql, std::string& why) {
    PGconn* connection = PQconnectdb(address.c_str());
    std::optional<std::string> value;
    if (PQstatus(connection) != CONNECTION_OK) {
        why = PQerrorMessage(connection);
    } else {
        // By default libpq prints notices to stderr, where they would clutter the test output.
        PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
        else
            why = PQresultErrorMessage(result);
        // The value and the error text belong to the result, so both are copied into strings
        // before this.
        PQclear(result);
    }
    // libpq requires this even for a connection that failed.
    PQfinish(connection);
    return value;
}

// Returns an empty address once a skip or failure is recorded. Missing programs only skip the
// test, while an installed PostgreSQL that will not start fails it, so a broken setup is not
// passed over quietly.
std::string FreshPostgresDatabase() {
    bool installed = false;
    std::string why;
    PostgresCluster* cluster = PostgresCluster::Shared(installed, why);
    // The macros return from the function they are in; the test's SetUp sees what they
    // recorded and runs no test body after a skip or a failure.
    if (!installed) {
        [&] { GTEST_SKIP() << why; }();
        return {};
    }
    if (cluster == nullptr) {
        [&] { FAIL() << "PostgreSQL is installed but the test cluster did not start: " << why; }();
        return {};
    }
    std::string address = cluster->NewDatabase(why);
    if (address.empty()) [&] { FAIL() << "cannot make a test database: " << why; }();
    return address;
}

}  // namespace quistel::test
