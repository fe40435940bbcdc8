#pragma once
// Read-only content in the data folder, by relative resource name without extension.
// Names never leave the data folder: absolute names, ".." segments, backslashes and
// symlinks pointing outside are refused.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/ImageData.h"

namespace engine {

class Resources {
public:
    // Tried in this order after a bare name; a name ending in one of them is taken as is.
    static constexpr std::string_view KnownExtensions[] = {".json", ".txt", ".png", ".wav"};

    // Logs "Resource name refused: <name>" when the name is not allowed.
    static bool IsValidName(std::string_view name);

    // Registered texts win over files; a missing resource logs "Resource not found: <name>".
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);
    // desiredChannels 0 keeps the file's channel count; 1..4 converts.
    static std::optional<ImageData> LoadImage(std::string_view name, int32_t desiredChannels = 0);

    // Quiet about missing resources.
    static bool Exists(std::string_view name);
    // The file behind a name (a registered text has none).
    static std::optional<std::filesystem::path> ResolvePath(std::string_view name);
    // Resource names (folder + "/" + stem) of the files and registered texts directly in
    // the folder, sorted, each once. "" lists the top of the data folder.
    static std::vector<std::string> ListFolder(std::string_view relativeFolder);

    static void RegisterText(std::string_view name, std::string text);
    static void UnregisterText(std::string_view name);
    static void ClearRegistered();
};

}  // namespace engine
