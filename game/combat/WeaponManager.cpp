/*
 * Drives the muzzle and trace effects that firearms share, and records the frame in which a shot
 * lands. StartShootSFX hangs the one light on the muzzle, starts a countdown and replays the
 * matching shot effect; Update runs the countdown and ends the flash through StopShootSFX. The
 * particle emitters are moved to the muzzle but not attached to it. They gather their particle
 * systems in Awake, so an Emit before that plays nothing. The static shot-frame calls reach the
 * manager through the instance claimed in Awake and released in OnDestroy.
 */
#include "game/combat/WeaponManager.h"

#include "engine/math/Quaternion.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/core/LatestEffect.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/hud/UIGame.h"

namespace Game::Weapons {

namespace {

using GlobalComponent::CollectParticles;
using GlobalComponent::Latest;

// A zero direction has no facing to give, so the transform keeps the rotation of its last use and
// only moves.
void PlaceFacing(engine::Transform* t, const engine::Vector3& position, const engine::Vector3& direction) {
    t->SetPosition(position);
    if (direction.SqrMagnitude() > 0) t->SetForward(direction);
}

}  // namespace

void GunSFX::Awake() { CollectParticles(GetGameObject(), emmiters); }

void GunSFX::Emit(const engine::Vector3& position, const engine::Vector3& direction) {
    PlaceFacing(GetTransform(), position, direction);
    // One flash at a time, borrowed by the newest shot: none stays burning at the last muzzle.
    GlobalComponent::ReplayParticles(emmiters, true);
}

TraceSFX* TraceSFX::Instance() { return Latest<TraceSFX>().Get(); }

void TraceSFX::Awake() {
    GlobalComponent::Claim(this);
    CollectParticles(GetGameObject(), ps);
}

void TraceSFX::OnDestroy() {
    GlobalComponent::Release(this);
}

void TraceSFX::Emit(const engine::Vector3& position, const engine::Vector3& direction) {
    PlaceFacing(GetTransform(), position, direction);
    for (const auto& h : ps)
        if (engine::ParticleSystem* p = h.Get()) p->Emit(1);
}

WeaponManager* WeaponManager::Instance() { return Latest<WeaponManager>().Get(); }

void WeaponManager::ResetShotFrame() {
    if (WeaponManager* m = Instance()) m->shootTime = 0;
}

void WeaponManager::StampShotFrame() {
    if (WeaponManager* m = Instance()) m->shootTime = float(engine::Time::FrameCount());
}

void WeaponManager::Awake() {
    GlobalComponent::Claim(this);
    if (engine::Light* light = FlashLight.Get()) light->SetIntensity(0);
}

void WeaponManager::OnDestroy() {
    GlobalComponent::Release(this);
}

void WeaponManager::Update() {
    if (!DoFlash || !isFlashing) return;
    // A new shot refills the timeout, so rapid fire keeps the light on. With 0.1 s and frames of
    // 0.03 s the rest goes 0.07, 0.04, 0.01, -0.02, and the light goes out on the fourth update.
    flashTimeout -= engine::Time::DeltaTime();
    if (flashTimeout < 0) StopShootSFX();
}

void WeaponManager::StartShootSFX(engine::Transform* parent, ShotSFXType type) {
    if (!parent) {
        engine::Log::Error("StartShootSFX: no muzzle");
        return;
    }
    if (engine::Light* light = FlashLight.Get()) {
        // Attaching without keeping the world pose and then zeroing the local position puts the
        // light exactly on the muzzle, where it follows the weapon for the rest of the flash.
        light->GetTransform()->SetParent(parent, false);
        light->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
        light->SetIntensity(1);
    }
    isFlashing = true;
    flashTimeout = FlashDuration;
    if (GunSFX* sfx = GetShotSFX(type)) sfx->Emit(parent->Position(), parent->Forward());
}

// None and unlisted values fall back to the gun effect, as they do for traces.
GunSFX* WeaponManager::GetShotSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::Laser: return LaserShotSfx.Get();
        case ShotSFXType::AlternativeLaser: return AlternativeLaserShotSfx.Get();
        default: return GunShotSfx.Get();
    }
}

TraceSFX* WeaponManager::GetTraceSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::Laser: return LaserTraceSfx.Get();
        case ShotSFXType::AlternativeLaser: return AlternativeLaserTraceSfx.Get();
        default: return GunTraceSfx.Get();
    }
}

void WeaponManager::StartTraceSfx(engine::Transform* parent, ShotSFXType type, const engine::Vector3& shootDirection,
                                  float) {
    if (!parent) return;
    // Starts at the muzzle but faces the shot's own direction, which may differ from the muzzle's
    // forward.
    if (TraceSFX* sfx = GetTraceSFX(type)) sfx->Emit(parent->Position(), shootDirection);
}

void WeaponManager::StopShootSFX() {
    if (!isFlashing) return;
    if (engine::Light* light = FlashLight.Get()) light->SetIntensity(0);
    isFlashing = false;
}

void WeaponManager::ResetShootSFX() {
    StopShootSFX();
    engine::Transform* self = GetTransform();
    // A light still parented to the muzzle would be destroyed along with it, leaving later shots
    // without a flash.
    if (engine::Light* light = FlashLight.Get()) light->GetTransform()->SetParent(self, false);
    for (GunSFX* sfx : {GunShotSfx.Get(), LaserShotSfx.Get(), AlternativeLaserShotSfx.Get()})
        if (sfx) sfx->GetTransform()->SetParent(self, false);
}

void WeaponManager::CloseWeaponPanel() {
    engine::GameObject* panel = chooseWeaponPanel.Get();
    if (!panel) {
        engine::Log::Error("WeaponManager: no weapon panel to close");
        return;
    }
    if (UI::ChooseWeaponPanel* choose = panel->GetComponent<UI::ChooseWeaponPanel>()) {
        choose->ClosePanel();
        return;
    }
    // Reached only by a panel without the ChooseWeaponPanel component: it is hidden and the game
    // resumed here, while the branch above leaves the closing to ClosePanel.
    panel->SetActive(false);
    if (UI::UIGame* game = UI::UIGame::Instance()) game->Resume();
}

}  // namespace Game::Weapons
