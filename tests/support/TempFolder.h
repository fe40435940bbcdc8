/*
 * Gives each instance its own folder, made in the constructor and deleted in the destructor, so
 * its life is the object's scope.
 */
#pragma once
// A fresh folder under the system temporary folder, removed with everything in it.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::test {

class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "tmp") {
        static std::atomic<int> counter{0};
        // Process id and counter keep parallel runs and instances apart, as in hero-tmp-4242-0.
        path_ = std::filesystem::temp_directory_path() /
                ("hero-" + std::string(tag) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // An ended process with the same id may have left this folder behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::test
