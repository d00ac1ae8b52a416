#pragma once

#include <cstdio>
#include <string>

namespace quistel::test {

// What a program run through the shell gave back.
struct ProgramRun {
    // -1 when the program did not end by itself.
    int exitCode = -1;
    int signal = 0;
    // Standard output and standard error together.
    std::string output;
};

// A shell command started in the background with its standard error joined to its output;
// Finish waits for it and reads what it wrote. Two can run at once.
class StartedProgram {
public:
    explicit StartedProgram(const std::string& command);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    ProgramRun Finish();

private:
    FILE* pipe_ = nullptr;
};

// Runs a shell command to its end, standard error joined to its output.
ProgramRun RunCommand(const std::string& command);

// The game and server programs of this build, quoted for the shell.
std::string GameProgram();
std::string ServerProgram();

}  // namespace quistel::test
