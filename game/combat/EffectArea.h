#pragma once
// Lingering damage areas: a trigger volume that tracks the colliders inside it while active,
// for a set time or (with no duration) while its object is enabled. The growing kind widens
// its sphere while active.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::Effects {

class BaseFX;

class EffectArea : public engine::Behaviour {
public:
    // Below this a duration means a permanent area.
    static constexpr float kPermanent = 0.001f;

    bool DebugLog = false;
    engine::Handle<engine::Collider> TriggerCollider;
    float EffectDuration = 0;
    int32_t AffectedLayers = 0;
    // What the area shows while it works; it lasts as long as the area.
    engine::Handle<BaseFX> VisualEffects;
    std::vector<engine::Handle<engine::Collider>> affectedColliders;
    bool effectIsActive = false;
    std::vector<engine::Handle<engine::Collider>> ignoreColliders;
    float activationTime = 0;
    engine::Handle<Character::HitEntity> areaInitiator;

    void Awake() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void Activate(Character::HitEntity* initiator);
    virtual void Activate();
    virtual void Deactivate();
    virtual void StartEffect();
    virtual void StopEffect() {}
    // The colliders on AffectedLayers overlapping the trigger's shape, the trigger itself left out.
    virtual std::vector<engine::Collider*> CheckTrigger(engine::Collider* trigger);

    void SetIgnorable(const std::vector<engine::Collider*>& colliders);
    bool IsActive() const { return effectIsActive; }
    bool Permanent() const { return EffectDuration < kPermanent; }

protected:
    // A collider starts or stops counting; each is counted once however often it is reported.
    virtual void AddCollider(engine::Collider* collider);
    virtual void RemoveCollider(engine::Collider* collider);
    bool Affects(const engine::Collider& collider) const;

private:
    std::vector<engine::Collider*> overlap;
};

class EffectGrowingArea : public EffectArea {
public:
    bool DebugLog_EGArea = false;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;
    float defaultRadius = 0;
    float currRadius = 0;
    engine::Handle<engine::SphereCollider> sphereTriggerCollider;

    void Awake() override;
    void FixedUpdate() override;
    void Activate() override;
    using EffectArea::Activate;
    void SetAreaRadius(float radius);
};

}  // namespace Game::Effects
