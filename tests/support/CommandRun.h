#pragma once
// Runs a shell command and keeps what it printed and how it exited.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct CommandRun {
    int status = -1;  // the exit code; -1 when it could not start or did not exit normally
    std::string output;  // standard output and error together
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) run.output += buf.data();
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace testsupport
