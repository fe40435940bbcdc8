#pragma once
// The icons and shown names of the upgradable stats, for panels that label stat attributes.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/core/BaseListScriptable.h"
#include "game/economy/StatsList.h"

namespace Game::Shop {

struct StatIcon {
    std::shared_ptr<engine::Sprite> icon;
    StatsList statType = StatsList::none;
    std::string statShowName;

    const std::shared_ptr<engine::Sprite>& Icon() const { return icon; }
    StatsList StatType() const { return statType; }
    const std::string& ShowedName() const { return statShowName; }
};

class StatIconList : public GlobalComponent::BaseListScriptable<StatIcon> {
public:
    StatIconList() = default;
    explicit StatIconList(std::vector<StatIcon> entries) { m_Details = std::move(entries); }

    // The first entry of that stat, or an empty one.
    const StatIcon& GetDefinition(StatsList stat) const {
        for (const StatIcon& s : m_Details)
            if (s.statType == stat) return s;
        static const StatIcon empty{};
        return empty;
    }
};

}  // namespace Game::Shop
