/*
 * Turns the command line into a filled option struct, and checks the paths it names before a run
 * begins. Parsing walks the arguments once from left to right and stops at the first one it cannot
 * take, leaving a message in the caller's string; it looks at text only. The path check is a step
 * of its own that queries the file system and creates nothing, so a caller can run it before
 * changing any state.
 */
#include "app/AppOptions.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace App {
namespace {

// Succeeds only when the whole text is a number: from_chars stops at the first foreign character,
// so "12x" leaves p short of the end and is refused. Empty text, a leading space or "+", and a
// value too large for T fail as well. After "12x" out already holds 12, so callers drop it on
// failure.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. Whatever
        // comes next is taken, even a dashed word: "--scene --bench" asks for a scene named
        // "--bench".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--bench") o.bench = true;
        else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero passes and means the same as leaving the option out.
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The target is unsigned and 32 bits wide, so "-1" and "4294967296" are both refused.
            if (!ParseNumber(v, o.seed)) {
                error = "--seed needs a whole number, got \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--profile-dir") {
            if (!value(o.profileDir)) return std::nullopt;
            // An empty folder later reads as "option not given", so letting it through would
            // silently use the default profile.
            if (o.profileDir.empty()) {
                error = "--profile-dir needs a folder, got an empty text";
                return std::nullopt;
            }
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

std::string UsageText() {
    return "usage: hero [--headless] [--frames N] [--scene NAME] [--seed N] [--screenshot FILE]\n"
           "            [--data DIR] [--profile-dir DIR] [--replay FILE] [--bench]\n"
           "  --headless         no window; fixed 1/60 s frames (also without a display)\n"
           "  --frames N         stop after N frames (headless default 600, --bench 1800)\n"
           "  --scene NAME       the scene to start in (default Menu)\n"
           "  --seed N           seed of the global random stream and the city\n"
           "  --screenshot FILE  write a PNG of the last frame\n"
           "  --data DIR         content folder (default: the build's data folder)\n"
           "  --profile-dir DIR  folder of the stored settings and progress\n"
           "  --replay FILE      play an input script (format: engine/input/InputScript.h)\n"
           "  --bench            time the frame phases at a fixed 1/60 s, along --replay if given\n"
           "A headless run ends with a digest line of the scene, the same for runs that played alike.\n";
}

std::optional<std::string> CheckPaths(const AppOptions& o) {
    namespace fs = std::filesystem;
    // The error_code overloads report failure as false instead of throwing, so a folder that
    // cannot be queried ends in a message too.
    std::error_code ec;
    if (!o.dataDir.empty() && !fs::is_directory(o.dataDir, ec))
        return fs::exists(o.dataDir, ec) ? "the data folder \"" + o.dataDir + "\" is not a folder"
                                         : "the data folder \"" + o.dataDir + "\" does not exist";
    if (!o.screenshot.empty()) {
        const fs::path file(o.screenshot);
        // A bare "shot.png" has an empty parent path; the current folder stands in for it.
        const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
        const std::string cannot = "cannot write the screenshot \"" + o.screenshot + "\": ";
        // True for a path that ends in a slash, such as "out/".
        if (!file.has_filename()) return cannot + "it names no file";
        if (!fs::is_directory(dir, ec)) return cannot + "the folder \"" + dir.string() + "\" does not exist";
        if (fs::is_directory(file, ec)) return cannot + "it is a folder";
        // Overwriting needs write permission on the file itself; a new file needs write and search
        // permission on its folder.
        if (fs::exists(file, ec) ? ::access(file.c_str(), W_OK) != 0 : ::access(dir.c_str(), W_OK | X_OK) != 0)
            return cannot + "permission denied";
    }
    return std::nullopt;
}

}  // namespace App
