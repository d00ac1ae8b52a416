/*
 * Runs shell commands through popen: the output is read to end of file, then the pclose status is
 * split into an exit code and a signal.
 */
#include "support/ProgramRun.h"

#include <sys/wait.h>

#include <array>
#include <filesystem>

namespace quistel::test {

StartedProgram::StartedProgram(const std::string& command)
    : pipe_(popen((command + " 2>&1").c_str(), "r")) {}

StartedProgram::~StartedProgram() {
    if (pipe_ != nullptr) Finish();
}

ProgramRun StartedProgram::Finish() {
    ProgramRun run;
    if (pipe_ == nullptr) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe_) != nullptr) run.output += buffer.data();
    const int status = pclose(pipe_);
    // Cleared so that the destructor does not close the pipe again, and a second Finish returns a
    // default ProgramRun.
    pipe_ = nullptr;
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    if (WIFEXITED(status)) {
        // A status of 139 keeps exitCode at 139 and sets signal to 11.
        run.exitCode = WEXITSTATUS(status);
        // A shell reports a child killed by a signal as 128 + the signal.
        if (run.exitCode > 128) run.signal = run.exitCode - 128;
    }
    return run;
}

ProgramRun RunCommand(const std::string& command) { return StartedProgram(command).Finish(); }

std::string GameProgram() { return std::string("'") + QUISTEL_BINARY + "'"; }

std::string ServerProgram() {
    return "'" + (std::filesystem::path(QUISTEL_BINARY).parent_path() / "quistel-server").string() + "'";
}

}  // namespace quistel::test
