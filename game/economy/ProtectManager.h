#pragma once
// The advert-funded health and stamina refills: the refill buttons show while a gauge is low,
// and GodMode keeps the player unhurt for a while after a paid refill. A scene singleton of
// the game screen; the use counters are class-wide.
#include <cstdint>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/ISingleton.h"

namespace Game::GlobalComponent {

class ProtectManager : public ISingleton<ProtectManager> {
public:
    float HpPercentage = 0.5f;
    float StamainaPercentage = 0.5f;
    int32_t GodTime = 10;
    engine::Handle<engine::GameObject> HpRecoveryBtn;
    engine::Handle<engine::GameObject> StamainaRecoveryBtn;
    // While true a hit on the player itself does nothing.
    bool GodMode = false;
    int32_t CurGodModeTime = 0;

    static int32_t useHpRecoveryCount;
    static int32_t useStamainaRecoveryCount;

    // The health refill button shows exactly while cur / max is at most HpPercentage.
    void CheckHp(float cur, float max);
    void CheckStamaina(float cur, float max);
    // Respawn: both buttons hidden, GodMode off.
    void Resurrect();

    // New game: both use counts back to 0 (no stored entry is touched).
    static void ClearData();

    void Update() override;

private:
    float godSecond = 0;
};

}  // namespace Game::GlobalComponent
