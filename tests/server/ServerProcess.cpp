/*
 * Starts the quistel-server program as a child process and watches it from the outside. The child
 * writes its output and errors to one file, which WaitForAddress and Output read back. Both
 * waiting methods poll every 20 milliseconds for up to 20 seconds and rely on Exited, which reaps
 * the child and keeps its exit code. The destructor kills and reaps a child that has not been
 * reaped yet.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace quistel::test {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fs::path ServerProgramPath() {
    return fs::path(QUISTEL_BINARY).parent_path() / "quistel-server";
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, fs::path output)
    : output_(std::move(output)) {
    std::vector<std::string> all{ServerProgramPath().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so that vector must not change from here until the
    // spawn is done.
    for (auto& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Must follow the open above: descriptor 2 becomes a copy of descriptor 1, which by then is
    // the output file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<std::string> ServerProcess::WaitForAddress() {
    const auto deadline = steady_clock::now() + std::chrono::seconds(20);
    while (steady_clock::now() < deadline && !Exited()) {
        const std::string text = FileText(output_);
        const auto at = text.find("listening on ");
        if (at != std::string::npos) {
            const auto end = text.find_first_of(" \r\n", at + 13);
            // The 13 is the length of "listening on ". The address counts only once a space or
            // line end follows it, as the file may be read while the line is half written.
            if (end != std::string::npos) return text.substr(at + 13, end - at - 13);
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return std::nullopt;
}

std::optional<int> ServerProcess::WaitForExit() {
    const auto deadline = steady_clock::now() + std::chrono::seconds(20);
    while (steady_clock::now() < deadline && !Exited())
        std::this_thread::sleep_for(milliseconds(20));
    return exitCode_;
}

std::string ServerProcess::Output() const {
    return FileText(output_);
}

bool ServerProcess::Exited() {
    if (exitCode_) return true;
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // A child can be reaped once, so the code is kept. Death by a signal becomes 128 plus its
    // number: SIGKILL, 9, gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

}  // namespace quistel::test
