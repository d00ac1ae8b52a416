#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quistel::test {

// The server program built beside the game.
std::filesystem::path ServerProgramPath();

// quistel-server with these arguments, its standard output and error in one file; killed
// when it is still running at the end.
class ServerProcess {
  public:
    ServerProcess(const std::vector<std::string>& arguments, std::filesystem::path output);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The address after "listening on ", once the server has written it.
    std::optional<std::string> WaitForAddress();
    // The exit code, waiting at most a while for it.
    std::optional<int> WaitForExit();

    pid_t Pid() const { return pid_; }
    std::string Output() const;

  private:
    bool Exited();

    std::filesystem::path output_;
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

}  // namespace quistel::test
