/*
 * Maps each message type to a display name, a text format and a colour through one compile-time
 * table. Both lookups scan that table by type from the front, so the first matching row wins. They
 * differ for a value without a row: the preset lookup falls back to the last row, the name lookup
 * gives an empty view.
 */
#pragma once
// Kinds of message-feed lines, each with its format ("{0}" is replaced) and colour.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/math/Color.h"

namespace Game::GlobalComponent {

// The values are spelled out and run from 0 to 17 without gaps, matching the order of the table
// rows.
enum class MessageType : int32_t {
    Money = 0,
    HealthPack = 1,
    Item = 2,
    Bullets = 3,
    QuestItem = 4,
    QuestStart = 5,
    QuestFinished = 6,
    QuestFailed = 7,
    SitInCar = 8,
    AddQuestTime = 9,
    RadioName = 10,
    Enegry = 11,
    Experience = 12,
    Gems = 13,
    Collect = 14,
    NegativeMoney = 15,
    InCarError = 16,
    Custom = 17,
};

// Both views point at string literals, so a preset can be copied or kept without owning any text.
// The colour parts run from 0 to 1.
struct MessagePreset {
    MessageType type;
    std::string_view name;
    std::string_view format;
    float r, g, b;
};

// The size is fixed by hand: a new type needs its row and a larger count, and one row too many
// does not compile.
inline constexpr std::array<MessagePreset, 18> MessagePresets{{
    {MessageType::Money, "Money", "{0} 金钱", 0.8f, 1.0f, 0.8f},
    {MessageType::HealthPack, "HealthPack", "+{0}HP", 1.0f, 0.8f, 0.8f},
    {MessageType::Item, "Item", "{0}", 0.7f, 1.0f, 1.0f},
    {MessageType::Bullets, "Bullets", "{0} 弹药", 0.8f, 0.8f, 0.8f},
    {MessageType::QuestItem, "QuestItem", "{0}", 0.8f, 0.8f, 1.0f},
    {MessageType::QuestStart, "QuestStart", "任务【{0}】开始。", 1.0f, 1.0f, 0.5f},
    {MessageType::QuestFinished, "QuestFinished", "任务【{0}】完成!", 1.0f, 1.0f, 0.5f},
    {MessageType::QuestFailed, "QuestFailed", "任务【{0}】失败！", 1.0f, 0.2f, 0.2f},
    {MessageType::SitInCar, "SitInCar", "{0}", 1.0f, 0.8f, 0.1f},
    {MessageType::AddQuestTime, "AddQuestTime", "+{0} 秒", 1.0f, 0.5f, 0.5f},
    {MessageType::RadioName, "RadioName", "{0}", 0.5f, 1.0f, 1.0f},
    {MessageType::Enegry, "Enegry", "获得{0}能量", 1.0f, 0.5f, 1.0f},
    {MessageType::Experience, "Experience", "获得{0}经验", 0.0f, 0.8f, 0.0f},
    {MessageType::Gems, "Gems", "获得{0}钻石", 1.0f, 1.0f, 1.0f},
    {MessageType::Collect, "Collect", "+{0}", 1.0f, 1.0f, 1.0f},
    {MessageType::NegativeMoney, "NegativeMoney", "{0} 金钱", 1.0f, 0.0f, 0.0f},
    {MessageType::InCarError, "InCarError", "{0}车内状态不能重置", 1.0f, 0.0f, 0.0f},
    {MessageType::Custom, "Custom", "{0}", 0.0f, 1.0f, 0.0f},
}};

// The preset of a type; Custom's for a value outside the table.
constexpr const MessagePreset& PresetOf(MessageType type) {
    for (const auto& p : MessagePresets)
        if (p.type == type) return p;
    // Index 17 is the Custom row, so a row inserted before it would change the fallback.
    return MessagePresets[17];
}

constexpr std::string_view ToString(MessageType type) {
    for (const auto& p : MessagePresets)
        if (p.type == type) return p.name;
    return {};
}

}  // namespace Game::GlobalComponent
