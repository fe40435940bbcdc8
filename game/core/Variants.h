#pragma once
// The nine DNA variant expressions the processor test builds every round.
#include <string>
#include <vector>

namespace Game::GlobalComponent {

struct Variants {
    // A new list on every call.
    static std::vector<std::string> variantsCopy();
};

}  // namespace Game::GlobalComponent
