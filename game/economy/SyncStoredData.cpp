/*
 * Start compares the stored data version with VersionKey and, when they differ or none is stored,
 * brings the profile over. Counters and old weapon flags are gathered into the current* fields,
 * the profile is cleared, and UpdateData writes the scaled amounts back from those fields. Awake
 * must have filled WeaponsNames by then, since the refund walks that list. The version is stored
 * last, which keeps later starts from scaling the same progress again.
 */
#include "game/economy/SyncStoredData.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/WeaponNameList.h"

namespace Game::GlobalComponent {

void SyncStoredData::RecordCurrentVersion() {
    engine::PlayerPrefs::SetString(VersionKeyHesh, CurrentDataVersion);
    engine::PlayerPrefs::Save();
}

bool SyncStoredData::GetOldWeapon(std::string_view weaponName) {
    if (!BaseProfile::HasKey(weaponName)) return false;
    try {
        return BaseProfile::GetValue<bool>(weaponName);
    } catch (const std::exception&) {
        engine::Log::Errorf("SyncStoredData: the old weapon flag '{}' cannot be read; taken as not owned", weaponName);
        return false;
    }
}

void SyncStoredData::ShowDebug(const std::string& text) {
    if (engine::Text* t = debug.Get()) t->SetText(text);
}

void SyncStoredData::Awake() {
    // Cleared first because a name listed twice would be refunded twice.
    WeaponsNames.clear();
    for (const auto& [value, name] : Shop::WeaponNameListNames) WeaponsNames.emplace_back(name);
}

void SyncStoredData::Start() {
    if (work) {
        // Compared for equality, so a differing string of any kind counts as an older version.
        if (engine::PlayerPrefs::HasKey(VersionKeyHesh) && engine::PlayerPrefs::GetString(VersionKeyHesh) == VersionKey) {
            ShowDebug("User already have version actual key");
        } else if (!PlayerInfoManager::Instance()) {
            // Without the counters nothing can be judged; leave the version open for a later start.
            engine::Log::Error("SyncStoredData: no PlayerInfoManager in the scene; the conversion check is skipped");
        } else {
            // These reads must come before ClearAllPrefs: afterwards the fields hold the only copy
            // of the old progress.
            currentMoney = PlayerInfoManager::Money();
            currentExp = PlayerInfoManager::Experience();
            currentSP = PlayerInfoManager::UpgradePoints();
            // The refund joins the old money before scaling, so at the default rate a weapon's
            // 3000 adds about 300 to the new balance.
            for (const std::string& name : WeaponsNames)
                if (GetOldWeapon(name)) currentMoney += OldWeaponRefund;
            // Upgrade points are not tested here: a profile that has nothing else is left as it is
            // and keeps them.
            if (currentMoney == 0 && currentExp == 0) {
                // Nothing to convert: this profile is of the current version from now on.
                engine::PlayerPrefs::SetString(VersionKeyHesh, VersionKey);
                engine::PlayerPrefs::Save();
            } else {
                ClearAllPrefs();
                UpdateData();
            }
        }
    }
    Invoke(&SyncStoredData::DisablePanel, 5.0f);
}

void SyncStoredData::UpdateData() {
    // Fractions are dropped. At the default rate 25000 money and two old weapons make 31000, which
    // becomes 3100; 1239 experience becomes 123. Upgrade points carry over unscaled.
    newMoney = static_cast<int32_t>(std::trunc(float(currentMoney) * MoneyExchangeRate));
    newExp = static_cast<int32_t>(std::trunc(float(currentExp) * ExpExchangeRate));
    PlayerInfoManager::SetMoney(newMoney);
    PlayerInfoManager::SetExperience(newExp);
    PlayerInfoManager::SetUpgradePoints(currentSP);
    if (PlayerInfoManager* m = PlayerInfoManager::Instance()) m->SaveAllInfoValues();
    engine::PlayerPrefs::SetString(VersionKeyHesh, VersionKey);
    engine::PlayerPrefs::Save();
    ShowDebug(fmt::format("old money {0}, new money {1} \n old exp {2}, new exp {3}", currentMoney, newMoney,
                          currentExp, newExp));
}

void SyncStoredData::ClearAllPrefs() { BaseProfile::ClearForNewGame(); }

namespace {
// The wipe deletes the data version with everything else; a profile begun after it is of the
// current version, or its first earnings would be converted at the next start.
[[maybe_unused]] const bool versionKept = NewGameWipe::Register(2000, "SyncStoredData.RecordCurrentVersion", [] {
    return NewGameWipe::AfterWipe([](bool newGame) {
        if (newGame) SyncStoredData::RecordCurrentVersion();
    });
});
}  // namespace

void SyncStoredData::DisablePanel() {
    if (engine::GameObject* p = Panel.Get()) p->SetActive(false);
}

}  // namespace Game::GlobalComponent
