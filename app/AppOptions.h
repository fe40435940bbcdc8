#pragma once
// Command line of `hero`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

inline constexpr int64_t kDefaultHeadlessFrames = 600;
inline constexpr int64_t kDefaultBenchFrames = 1800;
inline constexpr uint32_t kDefaultSeed = 20261227;

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool bench = false;
    int64_t frames = 0;  // 0: default
    std::string scene = "Menu";
    uint32_t seed = kDefaultSeed;
    std::string screenshot;
    std::string dataDir;
    std::string profileDir;
    std::string replay;
};

// Parses the arguments after the program name; on failure returns nothing and sets error.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

// The folders and files the options name, checked before a run: a data folder that is not
// there, a screenshot that cannot be written. The message, or nothing when all is well.
std::optional<std::string> CheckPaths(const AppOptions& options);

}  // namespace App
