#pragma once
// Levelled and coloured developer log, with one selectable channel.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Game::GlobalComponent {

enum class LogLevel : int32_t { Temp = -1, MinLevel = 0, Log = 1, Info = 2, Warning = 3, Error = 4, Fatal = 5, MaxLevel = 6 };
inline constexpr std::array<std::pair<LogLevel, std::string_view>, 8> LogLevelNames{{
    {LogLevel::Temp, "Temp"},
    {LogLevel::MinLevel, "MinLevel"},
    {LogLevel::Log, "Log"},
    {LogLevel::Info, "Info"},
    {LogLevel::Warning, "Warning"},
    {LogLevel::Error, "Error"},
    {LogLevel::Fatal, "Fatal"},
    {LogLevel::MaxLevel, "MaxLevel"},
}};

// Channel 0 is every message; the two developer channels carry their own.
enum class LogFlag : int32_t { All = 0, Developer1 = 1, Developer2 = 2 };
inline constexpr std::array<std::pair<LogFlag, std::string_view>, 3> LogFlagNames{{
    {LogFlag::All, "All"},
    {LogFlag::Developer1, "Developer1"},
    {LogFlag::Developer2, "Developer2"},
}};

std::string_view ToString(LogLevel level);
std::string_view ToString(LogFlag flag);

class SDebug {
public:
    static constexpr std::string_view errorColor = "red";
    static constexpr std::string_view warningColor = "yellow";
    static constexpr std::string_view logColor = "Black";

    static void SetSHOW_LEV(int32_t level) { showLev = level; }
    static void SetLOG_FLAG(int32_t flag) { showFlag = flag; }

    // Shown only at or above the selected level and on exactly the selected channel;
    // levels outside the table are dropped. An empty colour takes the level's colour.
    static void Log(std::string_view msg, LogFlag logFlag, LogLevel logLev, std::string_view color, int32_t fontSize);

private:
    static inline int32_t showLev = 0;
    static inline int32_t showFlag = 0;
};

}  // namespace Game::GlobalComponent
