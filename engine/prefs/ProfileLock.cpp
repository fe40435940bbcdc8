/*
 * Opens the profile folder and takes a non-blocking exclusive flock on it, handing the descriptor
 * to a move-only object. Acquire ends in one of three ways: an object that owns a descriptor, an
 * object with -1 that locks nothing, or no object and the reason in error. The descriptor is the
 * lock, so moving the object passes the lock on and closing the descriptor gives it up.
 */
#include "engine/prefs/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<ProfileLock> ProfileLock::Acquire(const fs::path& folder, bool required, std::string& error) {
    auto unusable = [&](const std::string& why) -> std::optional<ProfileLock> {
        error = "the profile folder '" + folder.string() + "' cannot be used: " + why;
        if (required) return std::nullopt;
        Log::Warningf("Preferences: {}; it is not locked", error);
        return ProfileLock(-1);
    };
    if (folder.empty()) return unusable("it is an empty path");
    std::error_code ec;
    if (!fs::exists(fs::status(folder, ec))) {
        fs::create_directories(folder, ec);
        if (ec) return unusable("it cannot be created (" + ec.message() + ")");
    }
    if (!fs::is_directory(folder, ec)) return unusable("it is not a folder");

    // flock belongs to the open file, which inherited descriptors share. Without O_CLOEXEC a
    // program started by the game could keep the folder locked after the game exits.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return unusable(std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int code = errno;
        ::close(fd);
        // A folder held elsewhere is refused even when it is not required.
        if (code == EWOULDBLOCK) {
            error = "the profile folder '" + folder.string() +
                    "' is in use by another running game; only one may use it at a time";
            return std::nullopt;
        }
        // A folder that works but takes no locks (some network file systems) is still used.
        Log::Warningf(
            "Preferences: the profile folder '{}' cannot be locked ({}); a second game on it would "
            "overwrite its saves",
            folder.string(), std::strerror(code));
        return ProfileLock(-1);
    }
    return ProfileLock(fd);
}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        // Leaves the source empty, so its destructor cannot close the descriptor now owned here.
        other.fd_ = -1;
    }
    return *this;
}

ProfileLock::~ProfileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace engine
