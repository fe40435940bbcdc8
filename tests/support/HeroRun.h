#pragma once
// Runs the game binary built with the tests, as from a shell, and keeps what it printed.
// Only the game tests know where the binary is (HERO_BINARY).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace testsupport {

struct HeroRun {
    int status = -1;  // the exit code; -1 when it could not start or did not exit normally
    std::string output;  // standard output and error together
};

// Leak reports are off so that a sanitizer build exits with the game's own status. A launcher
// (a command that runs the binary, such as one changing the user) goes before it.
inline HeroRun RunHero(const std::string& args, const std::string& launcher = "") {
    HeroRun run;
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 " + launcher + (launcher.empty() ? "" : " ") + HERO_BINARY + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) run.output += buf.data();
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace testsupport
