#pragma once
// A JSON text that cannot be read: malformed text, or a "$ref" to an object not yet defined.
#include <stdexcept>
#include <string>

namespace Game::GlobalComponent {

class JsonReadException : public std::runtime_error {
public:
    explicit JsonReadException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Game::GlobalComponent
