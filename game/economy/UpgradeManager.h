#pragma once
// The upgrade screen's manager: spends upgrade points on stat levels, gated by the player's
// level, and switches the screen's stat groups.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Shop {

class UpgradeElement;

enum class PanelsList : int32_t {
    none = -1,
    MeleeWeapon = 0,
    RangeWeapon = 1,
    Fly = 2,
    Personage = 3,
    Car = 4,
    Defence = 5,
    Special = 6,
};

inline constexpr std::array<std::pair<PanelsList, std::string_view>, 8> PanelsListNames{{
    {PanelsList::none, "none"},
    {PanelsList::MeleeWeapon, "MeleeWeapon"},
    {PanelsList::RangeWeapon, "RangeWeapon"},
    {PanelsList::Fly, "Fly"},
    {PanelsList::Personage, "Personage"},
    {PanelsList::Car, "Car"},
    {PanelsList::Defence, "Defence"},
    {PanelsList::Special, "Special"},
}};

struct UpgradePanel {
    std::string name;
    PanelsList type = PanelsList::none;
    engine::Handle<engine::GameObject> OnState;
    engine::Handle<engine::GameObject> OffState;
};

class UpgradeManager : public engine::Behaviour {
public:
    std::vector<UpgradePanel> Panels;
    // The player level needed to raise a stat from each upgrade level.
    std::vector<int32_t> LevelPerStatLevel;

    static UpgradeManager* Instance();

    // Spends a point on the row's stat when allowed.
    void Upgrade(UpgradeElement& element);
    void UpgradeStat(UpgradeElement& element) { Upgrade(element); }
    // A list shorter than the levels reads its last entry for the levels beyond it.
    bool EnoughLevelForStatUping(const UpgradeElement& element) const;
    void SwitchBackground(PanelsList panel);

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::FoundByType<UpgradeManager> instance;
};

}  // namespace Game::Shop
