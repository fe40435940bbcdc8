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

// A sanitizer build reports leaks of the game too: a leak fails the run with the sanitizer's status.
inline HeroRun RunHero(const std::string& args) {
    HeroRun run;
    FILE* p = ::popen(("ASAN_OPTIONS=detect_leaks=1 " + std::string(HERO_BINARY) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return run;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p)) run.output += buf.data();
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

}  // namespace testsupport
