/*
 * Reads, writes, copies, moves and deletes files by path, and takes names apart. Both write calls
 * share one helper that creates the parent folder first. Queries use the error_code forms of
 * std::filesystem, so a failed lookup becomes a false result, while deleting, copying and moving
 * go through engine::FileIO. Folder copies call themselves for each subfolder.
 */
#include "game/camera/IO.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "engine/resources/FileIO.h"

namespace Game::Character::Utils {

namespace fs = std::filesystem;

namespace {

bool MakeParent(const fs::path& p) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    return !ec;
}

bool WriteBytes(const std::string& path, const char* data, size_t size) {
    // The result can be ignored: if the folder is missing, the open below fails and is logged
    // there.
    MakeParent(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(data, static_cast<std::streamsize>(size));
    // One test covers a failed open and a write error the stream has reported.
    if (!out) {
        engine::Log::Errorf("IO: cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> IO::ReadTextFile(const std::string& path) {
    // Binary mode keeps the line endings exactly as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file inserts nothing, so the caller gets an empty string and not nullopt.
    ss << in.rdbuf();
    return ss.str();
}

bool IO::WriteTextFile(const std::string& path, std::string_view content) {
    return WriteBytes(path, content.data(), content.size());
}

bool IO::WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool IO::FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IO::DeleteFile(const std::string& path) {
    // Only a regular file, or a link to one, passes this test; a folder path gives false.
    if (!FileExists(path)) return false;
    return engine::FileIO::Delete(path);
}

bool IO::DeleteDir(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself and does not follow it, so a dangling link still
    // counts as existing and can be deleted.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return false;
    // A link or a file goes alone; a link to a folder never takes the folder's contents.
    if (!fs::is_directory(st)) return engine::FileIO::Delete(path);
    return engine::FileIO::DeleteDirectory(path);
}

bool IO::CopyFile(const std::string& src, const std::string& dst, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(src, ec)) return false;
    if (fs::exists(dst, ec) && !overwrite) return false;
    return engine::FileIO::Copy(src, dst, overwrite);
}

bool IO::CopyDirs(const std::string& src, const std::string& dst) {
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        engine::Log::Errorf("IO: cannot copy folder '{}': not a folder", src);
        return false;
    }
    if (!engine::FileIO::CreateDirectory(dst)) return false;
    // One failed entry makes the result false but does not end the loop: the copy stands left of
    // the &&, so it runs even when ok is already false. Entries that are neither folders nor
    // regular files are passed over.
    bool ok = true;
    for (const fs::directory_entry& entry : fs::directory_iterator(src, ec)) {
        const fs::path target = fs::path(dst) / entry.path().filename();
        if (entry.is_directory(ec))
            ok = CopyDirs(entry.path().string(), target.string()) && ok;
        else if (entry.is_regular_file(ec))
            ok = engine::FileIO::Copy(entry.path(), target, true) && ok;
    }
    // If src cannot be opened, the loop runs zero times and ec still holds the reason.
    if (ec) {
        engine::Log::Errorf("IO: cannot list '{}': {}", src, ec.message());
        return false;
    }
    return ok;
}

bool IO::RenameFile(const std::string& path, const std::string& newName) {
    const fs::path from(path);
    // Joined as text, because the path operator / would drop the folder if newName began with a
    // slash. "a/b.txt" with "c.txt" becomes "a/c.txt".
    const fs::path to = from.has_parent_path() ? fs::path(from.parent_path().string() + "/" + newName) : fs::path(newName);
    return engine::FileIO::Move(from, to, false);
}

// Separators are converted first, since a backslash is an ordinary character to fs::path outside
// Windows.
std::string IO::GetFileName(const std::string& path) { return fs::path(ConvertFileSeparators(path)).filename().string(); }

std::string IO::GetFileNameWithoutExtension(const std::string& path) {
    return fs::path(ConvertFileSeparators(path)).stem().string();
}

std::string IO::GetExtension(const std::string& path) {
    std::string ext = fs::path(ConvertFileSeparators(path)).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    // "a.tar.GZ" gives ".gz", and a name such as ".profile" gives an empty string.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string IO::ConvertFileSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

}  // namespace Game::Character::Utils
