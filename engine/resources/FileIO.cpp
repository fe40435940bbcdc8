/*
 * Implements whole-file reads, atomic writes and folder operations on top of std::filesystem and
 * POSIX calls. Both read functions share one template and both write functions share
 * WriteAtomically. Writes and copies build a temporary file next to the target and rename it into
 * place, and Move falls back to Copy plus Delete between file systems. Failures are turned into a
 * log line and an empty or false result.
 */
#include "engine/resources/FileIO.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Unique per process and call, so two writers never share a temporary file.
fs::path TemporaryBeside(const fs::path& target) {
    // Atomic, so threads writing at the same moment draw different numbers.
    static std::atomic<uint64_t> counter{0};
    fs::path tmp = target;
    // Appended to the full name, so the file stays in the target's folder. The later rename then
    // stays within one folder, as it cannot cross file systems.
    tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    return tmp;
}

template <typename Container>
std::optional<Container> ReadWhole(const fs::path& path) {
    std::error_code ec;
    // Checked first because opening a folder as a stream can succeed on some systems and fail only
    // on reading.
    if (fs::is_directory(path, ec)) {
        Log::Errorf("FileIO: cannot read {}: it is a folder", path.string());
        return std::nullopt;
    }
    if (!fs::exists(path, ec)) {
        Log::Errorf("FileIO: cannot read {}: it does not exist", path.string());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("FileIO: cannot read {}: {}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    Container data;
    in.seekg(0, std::ios::end);
    // An empty file gives 0 and a failed seek gives -1. Both go to the else branch, so an empty
    // file yields an empty container and not nullopt.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        data.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(data.data()), size);
        // Fewer bytes than measured, for example when the file shrank meanwhile, count as a
        // failure; partial data is never returned.
        if (in.gcount() != size) {
            Log::Errorf("FileIO: cannot read {}: short read", path.string());
            return std::nullopt;
        }
    } else {
        // Special files report no size; read what they give.
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return data;
}

}  // namespace

std::optional<std::string> FileIO::ReadAllText(const Path& path) { return ReadWhole<std::string>(path); }

std::optional<std::vector<uint8_t>> FileIO::ReadAllBytes(const Path& path) {
    return ReadWhole<std::vector<uint8_t>>(path);
}

bool FileIO::WriteAllText(const Path& path, std::string_view text) {
    return WriteAtomically(path, text.data(), text.size());
}

bool FileIO::WriteAllBytes(const Path& path, const std::vector<uint8_t>& bytes) {
    return WriteAtomically(path, bytes.data(), bytes.size());
}

bool FileIO::WriteAtomically(const Path& path, const void* data, size_t size) {
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec)) {
        Log::Errorf("FileIO: cannot write '{}': not a file path", path.string());
        return false;
    }
    const fs::path tmp = TemporaryBeside(path);
    // O_EXCL makes open fail if the name is already taken, so another file is never overwritten.
    // The finished file keeps this mode, 0644 less the umask.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Errorf("FileIO: cannot write {}: {}", path.string(), ErrnoText(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    int err = 0;
    // write may accept only part of the data, so the loop advances by what was taken. With size 0
    // it does not run and an empty file results.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal interrupted the call before anything was written; try the same bytes again.
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // Runs after a failed write as well, so the descriptor is not leaked. The first error is kept
    // because it names the real cause.
    if (::close(fd) != 0 && err == 0) err = errno;
    // Skipped after any earlier error, which leaves the old target untouched.
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        Log::Errorf("FileIO: cannot write {}: {}", path.string(), ErrnoText(err));
        return false;
    }
    return true;
}

bool FileIO::Exists(const Path& path) {
    std::error_code ec;
    // Follows symlinks, so a link to a missing file does not exist here. Anything but a folder
    // counts, including devices and pipes.
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

bool FileIO::DirectoryExists(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileIO::CreateDirectory(const Path& path) {
    std::error_code ec;
    // An existing folder is success, so callers may call this each time before writing.
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        Log::Errorf("FileIO: cannot create folder {}: {}", path.string(),
                    ec ? ec.message() : std::string("a file is in the way"));
        return false;
    }
    return true;
}

std::vector<std::string> FileIO::ListDirectory(const Path& path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    if (ec) {
        Log::Errorf("FileIO: cannot list {}: {}", path.string(), ec.message());
        return names;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            Log::Errorf("FileIO: cannot list {}: {}", path.string(), ec.message());
            return {};
        }
        names.push_back(it->path().filename().string());
    }
    // The directory iterator gives entries in no set order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileIO::Delete(const Path& path) {
    std::error_code ec;
    // Looks at the entry itself and not through a link. A dangling link can be deleted, and a link
    // to a folder is removed as a link, leaving the folder alone.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) {
        Log::Warningf("FileIO: nothing to delete at {}", path.string());
        return false;
    }
    if (fs::is_directory(st)) {
        Log::Errorf("FileIO: cannot delete {}: it is a folder", path.string());
        return false;
    }
    if (!fs::remove(path, ec)) {
        Log::Errorf("FileIO: cannot delete {}: {}", path.string(), ec.message());
        return false;
    }
    return true;
}

bool FileIO::DeleteDirectory(const Path& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    // A symlink to a folder is refused as "not a folder", because its own status is that of a
    // link.
    if (!fs::is_directory(st)) {
        Log::Errorf("FileIO: cannot delete folder {}: {}", path.string(),
                    fs::exists(st) ? "not a folder" : "it does not exist");
        return false;
    }
    // Not undone on failure: entries removed before the error stay removed.
    fs::remove_all(path, ec);
    if (ec) {
        Log::Errorf("FileIO: cannot delete folder {}: {}", path.string(), ec.message());
        return false;
    }
    return true;
}

bool FileIO::Copy(const Path& from, const Path& to, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        Log::Errorf("FileIO: cannot copy {}: not a file", from.string());
        return false;
    }
    if (fs::exists(to, ec)) {
        // Overwrite covers files only; an existing folder at the target is refused either way.
        if (!overwrite || fs::is_directory(to, ec)) {
            Log::Errorf("FileIO: cannot copy {} to {}: the target exists", from.string(), to.string());
            return false;
        }
        // Both paths lead to the same file, so the work is already done. Without overwrite this
        // point is not reached and the call fails.
        if (fs::equivalent(from, to, ec)) return true;
    }
    // Copied beside the target first, so a failed copy leaves the old target whole.
    const fs::path tmp = TemporaryBeside(to);
    fs::copy_file(from, tmp, fs::copy_options::none, ec);
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
        // A separate code, so the clean-up cannot replace the error that is logged below.
        std::error_code ignored;
        fs::remove(tmp, ignored);
        Log::Errorf("FileIO: cannot copy {} to {}: {}", from.string(), to.string(), ec.message());
        return false;
    }
    return true;
}

bool FileIO::Move(const Path& from, const Path& to, bool overwrite) {
    std::error_code ec;
    const fs::file_status src = fs::symlink_status(from, ec);
    if (!fs::exists(src)) {
        Log::Errorf("FileIO: cannot move {}: it does not exist", from.string());
        return false;
    }
    // Does not follow links, so even a dangling link at the target counts as existing and needs
    // overwrite.
    const fs::file_status dst = fs::symlink_status(to, ec);
    if (fs::exists(dst)) {
        // A folder on either side blocks the move when the target exists, even with overwrite;
        // contents are never merged.
        if (!overwrite || fs::is_directory(dst) || fs::is_directory(src)) {
            Log::Errorf("FileIO: cannot move {} to {}: the target exists", from.string(), to.string());
            return false;
        }
    }
    fs::rename(from, to, ec);
    // rename cannot cross file systems. Only regular files get the fallback; folders and links go
    // on to the error below.
    if (ec == std::errc::cross_device_link && fs::is_regular_file(src)) {
        // Another file system: copy, then drop the original.
        if (!Copy(from, to, overwrite)) return false;
        // If this fails the result is false although the copy is in place, and both files exist.
        return Delete(from);
    }
    if (ec) {
        Log::Errorf("FileIO: cannot move {} to {}: {}", from.string(), to.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace engine
