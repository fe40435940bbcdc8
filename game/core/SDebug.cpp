/*
 * Filters a developer message by level and channel, wraps it in colour and size tags and writes it
 * to the engine log. The ToString overloads search the name tables and return an empty view for a
 * value not listed.
 */
#include "game/core/SDebug.h"

#include <string>

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace Game::GlobalComponent {

std::string_view ToString(LogLevel level) {
    for (const auto& [v, name] : LogLevelNames)
        if (v == level) return name;
    return {};
}

std::string_view ToString(LogFlag flag) {
    for (const auto& [v, name] : LogFlagNames)
        if (v == flag) return name;
    return {};
}

void SDebug::Log(std::string_view msg, LogFlag logFlag, LogLevel logLev, std::string_view color, int32_t fontSize) {
    // With the starting value 0, Temp (-1) is dropped until SetSHOW_LEV lowers the limit. Channel
    // 0 passes only messages sent with All, not those of the developer channels.
    if (int32_t(logLev) < showLev || int32_t(logFlag) != showFlag) return;
    engine::LogType type;
    std::string_view levelColor;
    switch (logLev) {
        case LogLevel::Temp:
        case LogLevel::MinLevel:
        case LogLevel::Log:
        case LogLevel::Info:
            type = engine::LogType::Info;
            levelColor = logColor;
            break;
        case LogLevel::Warning:
            type = engine::LogType::Warning;
            levelColor = warningColor;
            break;
        case LogLevel::Error:
        case LogLevel::Fatal:
        case LogLevel::MaxLevel:
            type = engine::LogType::Error;
            levelColor = errorColor;
            break;
        default:
            // Reached by integers cast to LogLevel, such as 7; going on would use type without a
            // value.
            return;
    }
    if (color.empty()) color = levelColor;
    // One shared builder, as the game's other log helpers do: main thread only.
    static std::string sb = [] {
        std::string s;
        s.reserve(512);
        return s;
    }();
    // Clearing keeps the reserved memory in practice, so short messages need no new allocation.
    sb.clear();
    fmt::format_to(std::back_inserter(sb), "<color={}><size={}>{}</size></color>", color, fontSize, msg);
    engine::Log::Write(type, sb);
}

}  // namespace Game::GlobalComponent
