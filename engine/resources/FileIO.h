#pragma once
// Plain file access by path (not bound by resource names). Failures are logged and
// reported through the return value; nothing throws.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileIO {
public:
    using Path = std::filesystem::path;

    static std::optional<std::string> ReadAllText(const Path& path);
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const Path& path);
    // Written to a temporary file beside the target, flushed, then renamed over it, so
    // the target is either the old or the new content. The folder must exist.
    static bool WriteAllText(const Path& path, std::string_view text);
    static bool WriteAllBytes(const Path& path, const std::vector<uint8_t>& bytes);

    static bool Exists(const Path& path);  // a file, not a folder
    static bool DirectoryExists(const Path& path);
    static bool CreateDirectory(const Path& path);  // with parents; true when it exists after
    // Sorted entry names (files and folders); empty with an error when unreadable.
    static std::vector<std::string> ListDirectory(const Path& path);

    static bool Delete(const Path& path);           // a file
    static bool DeleteDirectory(const Path& path);  // with its contents
    static bool Copy(const Path& from, const Path& to, bool overwrite = false);
    // Files or folders; an existing target is replaced only with overwrite (files only).
    static bool Move(const Path& from, const Path& to, bool overwrite = false);
    static bool Rename(const Path& from, const Path& to) { return Move(from, to, false); }

private:
    static bool WriteAtomically(const Path& path, const void* data, size_t size);
};

}  // namespace engine
