#pragma once
// What follows the player's death: the offer of a revive on the spot for a rewarded video
// (a few times in a row), otherwise the death sequence: the dead panel, a fade to black, the
// streets around the body cleared, the respawn at a port, the police station or the hospital
// (or the next quest's own point) for a charge, the typed message, the game screen back and
// the death reported to quests and achievements. Also the ragdolls listed by damage kind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "game/core/Singletons.h"
#include "game/economy/SuicideAchievmentDethType.h"
#include "game/player/DamageType.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game::GlobalComponent {
class MenuPanelManager;
}

namespace Game::Character {

class HitEntity;

class PlayerDieManager : public engine::Behaviour {
public:
    using DethType = GlobalComponent::SuicideAchievmentDethType;
    using PlayerDied = engine::Delegate<void(float)>;
    using PlayerResurrect = engine::Delegate<void(float)>;

    struct UILinks {
        engine::Handle<GlobalComponent::MenuPanelManager> MenuManager;
        engine::Handle<engine::GameObject> DeadPanel;
        engine::Handle<engine::Image> BlackScreen;
        engine::Handle<engine::Text> DeadMessageText;
    };

    struct RagdolChanger {
        DamageType LastHitDamageType = DamageType::Instant;
        engine::Handle<engine::GameObject> ChangedRagdoll;
    };

    // Where the player comes back and what it costs.
    struct RespawnChoice {
        engine::GameObject* point = nullptr;
        int32_t cost = 0;
        bool loseWeapon = false;
    };

    static constexpr float DeadEventDelay = 2;
    static constexpr float ClearAroundRadius = 160;
    static constexpr std::string_view RevivedText = "复活成功!";

    std::string WatchBillboradTitle =
        "我们为您准备了新的替身，是否看广告立即复活？提示：立即复活后可以继续当前任务进度，否则需要重新开始任务。"
        "购买强力装备和升级技能变得更强大。";
    std::string WatchBillboradTips = "确定吗?";
    int32_t ADCount = 3;
    int32_t curADCount = 0;
    UILinks Links;
    float BlackScreenLevel = 1;
    float FadeSpeed = 0.1f;
    std::string DeadMessage;
    float TextTypingDelay = 0.2f;
    float WaitingTime = 1;
    bool LostWeaponAfterDead = true;
    int32_t HospitalRessurectCost = 500;
    engine::Handle<engine::GameObject> HospitalRessurectPoint;
    int32_t PoliceRessurectCost = 1000;
    engine::Handle<engine::GameObject> PoliceRessurectPoint;
    std::vector<engine::Handle<engine::GameObject>> Ports;
    bool dieInCar = false;
    std::vector<RagdolChanger> RagdolChangers;
    PlayerDied PlayerDiedEvent;
    PlayerResurrect PlayerResurrectEvent;
    bool deadEventTriggered = false;

    // The stored manager, or the first one in the scene (then stored); none without one.
    static PlayerDieManager* Instance();
    // The player's body.
    static HitEntity* player();

    // The player has died: the revive offer, or straight to the death sequence.
    void OnPlayerDie();
    // The death sequence without an offer.
    void PlayerDie();
    // The ragdoll template listed for the damage kind, or none.
    engine::GameObject* GetSpecificRagdoll(DamageType lastDamageType) const;
    // Black screen clear, message empty.
    void ResetPanel();
    // The respawn step of the sequence.
    void RessurectPlayer();

    // The respawn point and charge for a death of that kind at that place: a drowning goes
    // to the nearest port, free (to the hospital when there is none); a police kill to the
    // station; anything else to the hospital.
    RespawnChoice ChooseRespawn(DamageType lastDamageType, bool killedByPolice, const engine::Vector3& at) const;
    // The nearest port (the first of equals), or none.
    engine::GameObject* NearestPort(const engine::Vector3& at) const;
    // The cause reported for a death on foot with that last damage kind.
    static DethType CauseOf(DamageType lastDamageType);
    // The charge: nothing for a transformer or when the money does not reach the cost,
    // else the money lowered and "-" + cost in the feed.
    static void Charge(int32_t cost, bool isTransformer);
    // Whether the last hit came from a police officer.
    static bool KilledByPolice(const HitEntity& body);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine DeadEvent();
    // The death report to quests and achievements, once per sequence.
    void ReportDeath();
    void Revived();
    void SetBlackAlpha(float alpha);
    void SetMessage(std::string_view text);

    std::string typed;
    engine::RoutineHandle deadRoutine;
    // The cause, taken at the moment of death (a car accident at the wheel, else by the
    // fatal hit's kind): hits taken after the respawn do not change it.
    DethType pendingCause = DethType::None;
    bool reportPending = false;
    // The black screen's alpha as the fade counts it (the image shows it clamped).
    float blackAlpha = 0;
    static GlobalComponent::FoundByType<PlayerDieManager> instance;
};

}  // namespace Game::Character
