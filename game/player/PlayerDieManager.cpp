/*
 * Takes the player from death back into play. OnPlayerDie first offers a revive for a watched
 * billboard; when that is refused, fails or is used up, PlayerDie stores the cause, tells the
 * listeners and starts the DeadEvent routine. The routine fades to black, respawns the player
 * behind the black screen, types and erases a message, fades back and reports the death to the
 * quest events. deadEventTriggered keeps a second sequence from starting too early, and
 * reportPending limits each death to one report.
 */
#include "game/player/PlayerDieManager.h"

#include <algorithm>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EntityManager.h"
#include "game/core/GameManager.h"
#include "game/core/MenuPanelManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/input/Controls.h"
#include "game/npc/FactionsManager.h"
#include "game/platform/SDKManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/HitEntity.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/quests/QwestTimerManager.h"

namespace Game::Character {

using engine::GameObject;
using engine::Vector3;
using GlobalComponent::Faction;

GlobalComponent::FoundByType<PlayerDieManager> PlayerDieManager::instance{"PlayerDieManager"};

PlayerDieManager* PlayerDieManager::Instance() { return instance.Get(); }

HitEntity* PlayerDieManager::player() {
    const PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

void PlayerDieManager::Awake() { instance.Claim(this); }

void PlayerDieManager::OnDestroy() { instance.Release(this); }

// The first entry for the damage type wins; null means none is listed for it.
engine::GameObject* PlayerDieManager::GetSpecificRagdoll(DamageType lastDamageType) const {
    for (const RagdolChanger& changer : RagdolChangers)
        if (changer.LastHitDamageType == lastDamageType) return changer.ChangedRagdoll.Get();
    return nullptr;
}

// --- the revive offer

void PlayerDieManager::OnPlayerDie() {
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    // curADCount counts the revives since the last PlayerDie. With ADCount 3 and one used, the
    // message offers 2 more; at three the death goes ahead without a dialog.
    if ((game && game->ToExamineVersion) || curADCount >= ADCount) {
        PlayerDie();
        return;
    }
    std::string message = WatchBillboradTips;
    if (const size_t at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, std::to_string(ADCount - curADCount));
    UI::UniversalYesNoPanel* dialog = UI::UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::Log::Warning("PlayerDieManager: no dialog for the revive offer");
        PlayerDie();
        return;
    }
    // The dialog and the billboard answer later, when this manager may be gone, so the callbacks
    // hold a handle and check it instead of keeping a bare pointer.
    engine::Handle<PlayerDieManager> self(this);
    auto die = [self] {
        if (PlayerDieManager* m = self.Get()) m->PlayerDie();
    };
    dialog->DisplayADDlg(
        WatchBillboradTitle, message,
        [self, die] {
            GlobalComponent::SDKManager::Instance().WatchBillboard(
                [self](const std::string&) {
                    if (PlayerDieManager* m = self.Get()) m->Revived();
                },
                GlobalComponent::SDKManager::SDKCmd::BillboardRessurect, [die](const std::string&) { die(); });
        },
        die);
}

// Brings the player back without the death sequence: no respawn point, no charge and no report to
// the quests.
void PlayerDieManager::Revived() {
    if (auto* feed = GlobalComponent::InGameLogManager::Existing())
        feed->RegisterNewMessage(GlobalComponent::MessageType::Custom, RevivedText);
    ++curADCount;
    // A revive at the wheel ends that death: a later one on foot is not a car accident.
    dieInCar = false;
    if (HitEntity* p = player()) p->Resurrect();
}

// --- the death sequence

void PlayerDieManager::PlayerDie() {
    // Reset before the guard below, so even a death that the guard drops renews the full number of
    // offers.
    curADCount = 0;
    engine::Log::Warning("Dead..");
    // The flag stays set until the message has been erased, so further deaths up to then are
    // ignored.
    if (deadEventTriggered) return;
    deadEventTriggered = true;
    // The last sequence may still be clearing the screen or waiting to report: two would
    // fight over the fade and neither end. It stops here, its death reported now.
    if (deadRoutine.IsRunning()) {
        StopRoutine(deadRoutine);
        // Has to come before pendingCause is overwritten, or the earlier death would be reported
        // with the new cause.
        ReportDeath();
    }
    const HitEntity* dead = player();
    // Stored now because the report is sent only at the end of the sequence. Without a player,
    // Instant stands in, which CauseOf turns into None.
    pendingCause = CauseOf(dead ? dead->LastDamageType : DamageType::Instant);
    // Dying at the wheel overrides the cause taken from the damage, and the flag is used up by
    // this one death.
    if (dieInCar) {
        pendingCause = DethType::CarAccident;
        dieInCar = false;
    }
    reportPending = true;
    ResetPanel();
    PlayerDiedEvent.Invoke(engine::Time::GetTime());
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance())
        pim->SwitchInOutVehicleButtons(false, false, false, false);
    if (GlobalComponent::FactionsManager* factions = GlobalComponent::FactionsManager::Existing()) {
        factions->ChangePlayerRelations(Faction::Police, GlobalComponent::Relations::Neutral);
        factions->ChangeFriendlyFactionsRelation(Faction::Police, GlobalComponent::Relations::Neutral);
    }
    deadRoutine = StartRoutine(DeadEvent());
    if (!deadRoutine) {
        // A manager out of play cannot run the sequence; it must not lock out later deaths.
        deadEventTriggered = false;
        ReportDeath();
    }
}

engine::Routine PlayerDieManager::DeadEvent() {
    GlobalComponent::MenuPanelManager* menu = Links.MenuManager.Get();
    // Remembered so that the end of the sequence can reopen it; a handle, since the panel may be
    // destroyed during the waits.
    engine::Handle<GameObject> previousPanel(menu ? menu->GetCurrentPanel() : nullptr);
    // Dead again while the last black screen fades: the way back is the game screen, not it.
    if (menu && previousPanel.Get() && previousPanel.Get() == Links.DeadPanel.Get()) previousPanel = menu->FirstOpen;
    if (menu && Links.DeadPanel.Get()) menu->OpenPanel(Links.DeadPanel.Get());

    // Per frame, whatever the time scale; a fade that cannot rise would never end.
    if (FadeSpeed > 0) {
        // With FadeSpeed 0.125 and a level of 1 the rise takes eight frames. A level above 1 holds
        // full black for longer, because only the drawn alpha is capped.
        while (blackAlpha < BlackScreenLevel) {
            SetBlackAlpha(blackAlpha + FadeSpeed);
            co_await engine::WaitForEndOfFrame{};
        }
    } else {
        SetBlackAlpha(std::max(blackAlpha, BlackScreenLevel));
    }

    // Runs before the respawn moves the body, so the area cleared is the one around the body's
    // present position.
    if (const HitEntity* p = player())
        GlobalComponent::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(p->GetTransform()->Position(),
                                                                                     ClearAroundRadius);
    RessurectPlayer();

    // Decode moves i past one whole character, so a character of several bytes is appended in one
    // piece and the text never shows a broken sequence.
    for (size_t i = 0; i < DeadMessage.size();) {
        const size_t from = i;
        engine::Utf8::Decode(DeadMessage, i);
        typed.append(DeadMessage, from, i - from);
        SetMessage(typed);
        co_await engine::WaitForSecondsRealtime{TextTypingDelay};
    }
    co_await engine::WaitForSecondsRealtime{WaitingTime};
    while (!typed.empty()) {
        // Back over continuation bytes to the start of the last character.
        size_t cut = typed.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80) --cut;
        // For "aé", three bytes long, cut goes from 2 to 1 and "a" is left.
        typed.erase(cut);
        SetMessage(typed);
        co_await engine::WaitForSecondsRealtime{TextTypingDelay * 0.5f};
    }
    // Cleared before the fade back, so a death during the fade or the delay below is accepted;
    // PlayerDie then stops this routine and reports its death.
    deadEventTriggered = false;

    if (FadeSpeed > 0) {
        while (blackAlpha > 0) {
            // Falls twice as fast as it rose: from 1 at FadeSpeed 0.125 in four frames. The clamp
            // lands on exactly 0.
            SetBlackAlpha(std::max(0.0f, blackAlpha - 2 * FadeSpeed));
            co_await engine::WaitForEndOfFrame{};
        }
    } else {
        SetBlackAlpha(0);
    }

    // Fetched again because the pointer from the start may have gone stale during the waits.
    menu = Links.MenuManager.Get();
    if (menu && previousPanel.Get()) menu->OpenPanel(previousPanel.Get());
    Input::Controls::SetControlsSubPanel(Input::ControlsType::Character, 0);
    co_await engine::WaitForSeconds{DeadEventDelay};

    ReportDeath();
}

// Reached from the routine's end, from a newer death that cuts the routine short and from a failed
// start. The flag drops before the event goes out, so a nested call does nothing; without an event
// manager the report is lost.
void PlayerDieManager::ReportDeath() {
    if (!reportPending) return;
    reportPending = false;
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) {
        events->Event.PlayerDeadEvent(pendingCause);
        events->RestartQwest();
    }
}

// Damage types not listed count as None. The car accident is not decided here but in PlayerDie.
PlayerDieManager::DethType PlayerDieManager::CauseOf(DamageType lastDamageType) {
    switch (lastDamageType) {
        case DamageType::Water: return DethType::Drowing;
        case DamageType::Explosion: return DethType::Explosion;
        case DamageType::Collision: return DethType::Falling;
        case DamageType::Bullet: return DethType::Shooting;
        default: return DethType::None;
    }
}

// --- the respawn

bool PlayerDieManager::KilledByPolice(const HitEntity& body) {
    const HitEntity* hitter = body.LastHitOwner.Get();
    return hitter && hitter->Faction == Faction::Police;
}

// Squared distances are enough for comparing. The first live port is taken whatever its distance,
// a tie keeps the earlier one, and no live port gives null.
engine::GameObject* PlayerDieManager::NearestPort(const Vector3& at) const {
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (const engine::Handle<GameObject>& port : Ports) {
        GameObject* p = port.Get();
        if (!p) continue;
        const float d = (p->GetTransform()->Position() - at).SqrMagnitude();
        if (!best || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

PlayerDieManager::RespawnChoice PlayerDieManager::ChooseRespawn(DamageType lastDamageType, bool killedByPolice,
                                                                const Vector3& at) const {
    // Water outranks the police: a player who drowns after a police hit comes back at a port for
    // free. Without a port he goes to the hospital, not to the police point.
    if (lastDamageType == DamageType::Water) {
        if (GameObject* port = NearestPort(at)) return {port, 0, LostWeaponAfterDead};
        engine::Log::Warning("PlayerDieManager: no port to come back to after drowning; the hospital takes the player");
    } else if (killedByPolice) {
        return {PoliceRessurectPoint.Get(), PoliceRessurectCost, LostWeaponAfterDead};
    }
    return {HospitalRessurectPoint.Get(), HospitalRessurectCost, false};
}

void PlayerDieManager::Charge(int32_t cost, bool isTransformer) {
    if (isTransformer) return;
    const int32_t money = GlobalComponent::PlayerInfoManager::Money();
    // All or nothing: with 300 in hand a cost of 500 takes nothing, while 500 in hand leaves 0.
    if (money < 1 || money < cost) return;
    if (auto* feed = GlobalComponent::InGameLogManager::Existing())
        feed->RegisterNewMessage(GlobalComponent::MessageType::NegativeMoney, "-" + std::to_string(cost));
    GlobalComponent::PlayerInfoManager::SetMoney(money - cost);
}

void PlayerDieManager::RessurectPlayer() {
    GlobalComponent::Qwest::QwestTimerManager::EndCountdown();
    HitEntity* body = player();
    if (!body) {
        engine::Log::Error("PlayerDieManager: no player to respawn");
        // Sent even without a body, so listeners told of the death still hear that it is over.
        PlayerResurrectEvent.Invoke(engine::Time::GetTime());
        return;
    }
    body->Resurrect();
    auto* hero = dynamic_cast<Player*>(body);
    engine::Transform* t = body->GetTransform();
    // Chosen before the body is moved, as the nearest port is measured from its current position.
    const RespawnChoice choice = ChooseRespawn(body->LastDamageType, KilledByPolice(*body), t->Position());
    if (choice.loseWeapon && hero) hero->LostCurrentWeapon();

    DontGoThroughThings* guard = hero ? hero->dontGoThroughThings.Get() : nullptr;
    auto* events = GlobalComponent::Qwest::GameEventManager::Existing();
    const GlobalComponent::Qwest::Qwest* quest = events ? events->GetWillQwest() : nullptr;
    // A quest with its own point replaces only the place: the cost and the weapon loss of the
    // choice still apply.
    if (quest && quest->UsePlayerTaskPoint) {
        if (guard) guard->SetPrevPostion(quest->PlayerPosition);
        events->UpdatePlayerPoint(*quest);
    } else if (GameObject* point = choice.point) {
        const engine::Transform* at = point->GetTransform();
        // The guard takes the target as its previous position before the move, so the jump is not
        // treated as a path travelled from the old place.
        if (guard) guard->SetPrevPostion(at->Position());
        t->SetPositionAndRotation(at->Position(), at->Rotation());
    } else {
        engine::Log::Error("PlayerDieManager: no respawn point; the player gets up where he fell");
        if (guard) guard->SetPrevPostion(t->Position());
    }

    const auto* human = dynamic_cast<const Human*>(body);
    // A body that is no Human counts as no transformer and pays.
    Charge(choice.cost, human && human->IsTransformer);
    PlayerResurrectEvent.Invoke(engine::Time::GetTime());
}

// --- the panel

void PlayerDieManager::SetBlackAlpha(float alpha) {
    // The uncapped value is kept, since the fade loops in DeadEvent compare against it.
    blackAlpha = alpha;
    if (engine::Image* black = Links.BlackScreen.Get()) black->SetColor(engine::Color(0, 0, 0, std::min(alpha, 1.0f)));
}

void PlayerDieManager::SetMessage(std::string_view text) {
    if (engine::Text* message = Links.DeadMessageText.Get()) message->SetText(text);
}

// A sequence that was cut short can leave half a message and a partly black screen, so the next
// one starts from a cleared state.
void PlayerDieManager::ResetPanel() {
    typed.clear();
    SetBlackAlpha(0);
    SetMessage("");
}

}  // namespace Game::Character
