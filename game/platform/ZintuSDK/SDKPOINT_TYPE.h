/*
 * Numbers the tracking points and maps them back to their names. The values start at 10001, above
 * the highest SDKCmd (2001), so both kinds can share the command number field.
 */
#pragma once
// Tracking points, sent as commands whose number is the point's value.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::ZintuSDK {

// The numbers have gaps: 10012, for instance, has no point, and ToString gives an empty text for
// it.
enum class SDKPOINT_TYPE : int32_t {
    START_GAME = 10001,
    NEW_GAME = 10002,
    MOVE = 10010,
    GET_IN_VECHILE = 10011,
    OPEN_SHOP = 10013,
    ATTACK = 10014,
    QUEST_START = 10100,
    QUEST_END = 10101,
    TASKNODE_START = 10102,
    TASKNODE_END = 10103,
};

// Kept in step with the enum by hand; a point left out here still has its number but prints as
// empty.
inline constexpr std::array<std::pair<SDKPOINT_TYPE, std::string_view>, 10> SDKPOINT_TYPENames{{
    {SDKPOINT_TYPE::START_GAME, "START_GAME"},
    {SDKPOINT_TYPE::NEW_GAME, "NEW_GAME"},
    {SDKPOINT_TYPE::MOVE, "MOVE"},
    {SDKPOINT_TYPE::GET_IN_VECHILE, "GET_IN_VECHILE"},
    {SDKPOINT_TYPE::OPEN_SHOP, "OPEN_SHOP"},
    {SDKPOINT_TYPE::ATTACK, "ATTACK"},
    {SDKPOINT_TYPE::QUEST_START, "QUEST_START"},
    {SDKPOINT_TYPE::QUEST_END, "QUEST_END"},
    {SDKPOINT_TYPE::TASKNODE_START, "TASKNODE_START"},
    {SDKPOINT_TYPE::TASKNODE_END, "TASKNODE_END"},
}};

// Empty for a number without a name.
constexpr std::string_view ToString(SDKPOINT_TYPE type) {
    for (const auto& [v, name] : SDKPOINT_TYPENames)
        if (v == type) return name;
    return {};
}

}  // namespace Game::ZintuSDK
