#pragma once
// The quest system's saved-profile keys, by value name.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent::Qwest {

enum class QwestProfileList : int32_t {
    QwestStatus = 0,  // quest name -> completed, for non-repeatable quests
    QwestArrow = 1,   // whether the guidance mark is shown
};

inline constexpr std::array<std::pair<QwestProfileList, std::string_view>, 2> QwestProfileListNames{{
    {QwestProfileList::QwestStatus, "QwestStatus"},
    {QwestProfileList::QwestArrow, "QwestArrow"},
}};

}  // namespace Game::GlobalComponent::Qwest
