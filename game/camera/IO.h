#pragma once
// File utilities of the camera package.
#include <optional>
#include <string>
#include <string_view>

namespace Game::Character::Utils {

class IO {
public:
    // The whole text; nothing when the file does not exist or cannot be read.
    static std::optional<std::string> ReadTextFile(const std::string& path);
    // Creates or overwrites the file (and its folder); false when that fails.
    static bool WriteTextFile(const std::string& path, std::string_view content);
    static bool FileExists(const std::string& path);
    static std::string ConvertFileSeparators(std::string path);
};

}  // namespace Game::Character::Utils
