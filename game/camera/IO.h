#pragma once
// File utilities of the camera package, by path. Failures are logged and answered through
// the return value; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Character::Utils {

class IO {
public:
    // The whole text; nothing when the file does not exist or cannot be read.
    static std::optional<std::string> ReadTextFile(const std::string& path);
    // Creates or overwrites the file (and its folder); false when that fails.
    static bool WriteTextFile(const std::string& path, std::string_view content);
    static bool FileExists(const std::string& path);
    // Deletes an existing file; false when there is none.
    static bool DeleteFile(const std::string& path);
    // A file of that name, or else the folder with everything in it.
    static bool DeleteDir(const std::string& path);
    // False when src is missing, or dst exists and overwrite is false.
    static bool CopyFile(const std::string& src, const std::string& dst, bool overwrite);
    // Creates dst when needed and copies the tree into it, overwriting files.
    static bool CopyDirs(const std::string& src, const std::string& dst);
    // Moves the file to its folder + "/" + newName.
    static bool RenameFile(const std::string& path, const std::string& newName);
    // Creates or overwrites the file (and its folder) with the bytes.
    static bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);
    // The last path component, with or without its extension.
    static std::string GetFileName(const std::string& path);
    static std::string GetFileNameWithoutExtension(const std::string& path);
    // The extension with its dot, in lower case; empty when there is none.
    static std::string GetExtension(const std::string& path);
    static std::string ConvertFileSeparators(std::string path);
};

}  // namespace Game::Character::Utils
