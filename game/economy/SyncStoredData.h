#pragma once
// Converts the progress of an older data version once, in the menu: old money (with a refund
// per weapon owned under the old scheme) and experience are scaled, the profile is wiped and
// the converted counters are written back. "VersionKey" in the plain store records the version.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Text.h"

namespace Game::GlobalComponent {

class SyncStoredData : public engine::Behaviour {
public:
    static constexpr std::string_view VersionKeyHesh = "VersionKey";
    // The data version of this build.
    static constexpr std::string_view CurrentDataVersion = "1.3";
    static constexpr int32_t OldWeaponRefund = 3000;

    bool work = true;
    std::string VersionKey{CurrentDataVersion};
    float MoneyExchangeRate = 0.1f;
    float ExpExchangeRate = 0.1f;
    engine::Handle<engine::Text> debug;
    engine::Handle<engine::GameObject> Panel;

    int32_t currentMoney = 0, currentSP = 0, currentExp = 0;
    int32_t newMoney = 0, newExp = 0;
    std::vector<std::string> WeaponsNames;

    // Records this build's data version (after a new game or when nothing needs converting).
    static void RecordCurrentVersion();
    // The old-scheme ownership flag of a weapon: the stored bool under its name, false when
    // absent or unreadable. Needs no game-scene object.
    static bool GetOldWeapon(std::string_view weaponName);

    void UpdateData();
    void ClearAllPrefs();
    void DisablePanel();

    void Awake() override;
    void Start() override;

private:
    void ShowDebug(const std::string& text);
};

}  // namespace Game::GlobalComponent
