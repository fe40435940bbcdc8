#pragma once
// Runs the game binary built with the tests, as from a shell, and keeps what it printed.
// Only the game tests know where the binary is (HERO_BINARY).
#include <string>

#include "CommandRun.h"

namespace testsupport {

using HeroRun = CommandRun;

// A sanitizer build reports leaks of the game too: a leak fails the run with the sanitizer's status.
// A launcher (a command that runs the binary, such as one changing the user) goes before it.
inline HeroRun RunHero(const std::string& args, const std::string& launcher = "") {
    return RunCommand("ASAN_OPTIONS=detect_leaks=1 " + launcher + (launcher.empty() ? "" : " ") + HERO_BINARY + " " +
                      args);
}

}  // namespace testsupport
