/*
 * Gives the bridge's command numbers their symbols and a table that turns them back into text.
 * ToString searches the table from the start and works at compile time as well.
 */
#pragma once
// Numbers of the bridge's commands.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::ZintuSDK {

// The value itself is what travels in the command text. DesktopSdkStandIn tests some of these
// numbers as plain literals (1030, 1001 to 1005, 1022 to 1025, 1038), so a changed value must be
// changed there too.
enum class SDKCmd : int32_t {
    OPEN_PANEL = 1001,
    DAILY_BOUNUSES = 1002,
    TURN_TABLE = 1003,
    TRY_ITEM = 1004,
    FREE_GEM = 1005,
    OPEN_COMMENT = 1021,
    OFF_LINE = 1022,
    RICH_DAILY_BOUNUSES = 1023,
    HP_RECOVERY = 1024,
    STAMAINA_RECOVERY = 1025,
    EXAMINE_MODE = 1030,
    AdvertGemBanner = 1033,
    TurnTableBanner = 1034,
    CloseBanner = 1035,
    EnterGameBanner = 1036,
    LeaveGameBanner = 1037,
    BillboardRessurect = 1038,
    ItemGain = 2001,
};

// The size is fixed by hand: a new command needs a row and a larger count. A count larger than the
// rows leaves entries with number 0 and no name.
inline constexpr std::array<std::pair<SDKCmd, std::string_view>, 18> SDKCmdNames{{
    {SDKCmd::OPEN_PANEL, "OPEN_PANEL"},
    {SDKCmd::DAILY_BOUNUSES, "DAILY_BOUNUSES"},
    {SDKCmd::TURN_TABLE, "TURN_TABLE"},
    {SDKCmd::TRY_ITEM, "TRY_ITEM"},
    {SDKCmd::FREE_GEM, "FREE_GEM"},
    {SDKCmd::OPEN_COMMENT, "OPEN_COMMENT"},
    {SDKCmd::OFF_LINE, "OFF_LINE"},
    {SDKCmd::RICH_DAILY_BOUNUSES, "RICH_DAILY_BOUNUSES"},
    {SDKCmd::HP_RECOVERY, "HP_RECOVERY"},
    {SDKCmd::STAMAINA_RECOVERY, "STAMAINA_RECOVERY"},
    {SDKCmd::EXAMINE_MODE, "EXAMINE_MODE"},
    {SDKCmd::AdvertGemBanner, "AdvertGemBanner"},
    {SDKCmd::TurnTableBanner, "TurnTableBanner"},
    {SDKCmd::CloseBanner, "CloseBanner"},
    {SDKCmd::EnterGameBanner, "EnterGameBanner"},
    {SDKCmd::LeaveGameBanner, "LeaveGameBanner"},
    {SDKCmd::BillboardRessurect, "BillboardRessurect"},
    {SDKCmd::ItemGain, "ItemGain"},
}};

// Empty for a number without a name.
constexpr std::string_view ToString(SDKCmd cmd) {
    for (const auto& [v, name] : SDKCmdNames)
        if (v == cmd) return name;
    return {};
}

}  // namespace Game::ZintuSDK
