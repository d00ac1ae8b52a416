#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quistel::test {

// A PostgreSQL server of the test program's own: a cluster made by initdb in a temporary
// folder, serving on a free loopback port to its superuser "quistel" without a password,
// until the program ends; then it is stopped and its folder removed. Run as root (as CI
// does), which initdb and the server refuse, it runs as the user "nobody". A program that
// dies takes the server with it: the server is told to quit when its parent goes.
class PostgresCluster {
  public:
    // The program's cluster, started at the first call (on the main thread: the server
    // quits when the thread that started it ends). Null when PostgreSQL's programs are not
    // installed (installed is false then) or the cluster did not start; why says which.
    static PostgresCluster* Shared(bool& installed, std::string& why);

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    int Port() const { return port_; }
    // The address of a new, empty database; empty, with the reason in why, when it cannot
    // be made.
    std::string NewDatabase(std::string& why);

    // Runs SQL on the database at address; the first value of its answer ("" for none), or
    // nothing with the reason in why.
    static std::optional<std::string> Query(const std::string& address, const std::string& sql,
                                            std::string& why);

  private:
    PostgresCluster() = default;
    bool Start(const std::filesystem::path& programs, std::string& why);
    std::string Address(const std::string& database) const;

    std::filesystem::path dir_;
    pid_t server_ = -1;
    int port_ = 0;
    int databases_ = 0;
};

// In a test's SetUp: the address of a fresh database on the program's cluster. Skips the
// test when PostgreSQL is not installed; fails it when it is but does not serve.
std::string FreshPostgresDatabase();

}  // namespace quistel::test
