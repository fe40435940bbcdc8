#pragma once
// Raised by the accessor of a strict scene singleton whose slot is empty.
#include <exception>
#include <string>
#include <string_view>

namespace Game::GlobalComponent {

class NotInitializedException : public std::exception {
public:
    explicit NotInitializedException(std::string_view className)
        : message_(std::string(className) + " is not initialized") {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace Game::GlobalComponent
