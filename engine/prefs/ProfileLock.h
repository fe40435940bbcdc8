#pragma once
// One running game per profile folder. Each process keeps the preference table it loaded,
// so two on one folder would drop or overwrite each other's saves. The lock is an exclusive
// flock on the folder itself: it needs no file (a read-only folder can be locked too) and the
// kernel releases it when the holder exits or crashes.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class ProfileLock {
public:
    // Locks `folder`, creating it when missing. Nothing (the reason in `error`) when another
    // process holds it, or when the folder cannot be used at all and `required` is set (the
    // user named it). An unusable folder that is not required gives a lock holding nothing,
    // with a warning: the store falls back to memory there anyway.
    static std::optional<ProfileLock> Acquire(const std::filesystem::path& folder, bool required, std::string& error);

    ProfileLock(ProfileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    ProfileLock& operator=(ProfileLock&& other) noexcept;
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    ~ProfileLock();

    bool Held() const { return fd_ >= 0; }

private:
    explicit ProfileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
