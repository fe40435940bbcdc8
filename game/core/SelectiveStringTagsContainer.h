#pragma once
// Text lists offered by the editor for fields marked as selective strings.
#include <array>
#include <string_view>

namespace Game::GlobalComponent {

class SelectiveStringTagsContainer {
public:
    // Kinds of search marks.
    static constexpr std::array<std::string_view, 6> MarkType{"None", "Pickup", "Kill", "Enter", "Exit", "Use"};
};

}  // namespace Game::GlobalComponent
