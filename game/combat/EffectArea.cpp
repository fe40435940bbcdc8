/*
 * Tracks the colliders inside a trigger volume while an effect is active, with a variant whose
 * sphere changes size over time. Activate enables the trigger, takes in what already overlaps it
 * and starts the effect; the trigger callbacks then keep affectedColliders current until
 * Deactivate empties it. Permanent areas follow the enabling and disabling of their object, and
 * the others end in FixedUpdate after EffectDuration. Both the overlap query and the callbacks go
 * through AddCollider, which applies the layer mask, the ignore list and the duplicate check.
 */
#include "game/combat/EffectArea.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "game/combat/BaseFX.h"
#include "game/player/HitEntity.h"

namespace Game::Effects {

using engine::Vector3;

namespace {
constexpr size_t kMaxOverlap = 256;

// The sign is ignored, so a mirrored axis still counts by its size: a scale of (1, -3, 2) gives 3.
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

template <class T>
bool Holds(const std::vector<engine::Handle<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const engine::Handle<T>& h) { return h.Get() == item; });
}
}  // namespace

void EffectArea::Awake() {
    if (!TriggerCollider.Get()) TriggerCollider = GetComponent<engine::Collider>();
    if (engine::Collider* trigger = TriggerCollider.Get()) {
        trigger->SetIsTrigger(true);
        // The trigger stays off until Activate enables it.
        trigger->SetEnabled(false);
    } else {
        engine::Log::Errorf("{}: an effect area needs a trigger collider", GetGameObject()->Name());
    }
    if (BaseFX* fx = VisualEffects.Get()) {
        fx->EffectDuration = EffectDuration;
        fx->StartEffect();
    }
}

void EffectArea::OnEnable() {
    if (Permanent()) Activate();
}

void EffectArea::OnDisable() {
    if (Permanent()) Deactivate();
}

void EffectArea::FixedUpdate() {
    if (effectIsActive && !Permanent() && engine::Time::GetTime() - activationTime >= EffectDuration) Deactivate();
}

void EffectArea::Activate(Character::HitEntity* initiator) {
    // Stored before the start, so code that runs during activation can already read it.
    areaInitiator = initiator;
    Activate();
}

void EffectArea::Activate() {
    effectIsActive = true;
    activationTime = engine::Time::GetTime();
    if (engine::Collider* trigger = TriggerCollider.Get()) {
        trigger->SetEnabled(true);
        // These colliders were inside before the trigger came on. If an enter callback reports one
        // of them as well, AddCollider rejects the duplicate.
        for (engine::Collider* c : CheckTrigger(trigger)) AddCollider(c);
    }
    StartEffect();
    if (BaseFX* fx = VisualEffects.Get()) fx->StartEffect();
}

void EffectArea::Deactivate() {
    // A repeated call ends here, so StopEffect and the visual's stop run once per activation.
    if (!effectIsActive) return;
    if (engine::Collider* trigger = TriggerCollider.Get()) trigger->SetEnabled(false);
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (BaseFX* fx = VisualEffects.Get()) fx->StopEffect();
}

void EffectArea::StartEffect() {
    if (!DebugLog) return;
    for (const auto& h : affectedColliders)
        if (const engine::Collider* c = h.Get()) engine::Log::Info(c->GetGameObject()->Name());
}

std::vector<engine::Collider*> EffectArea::CheckTrigger(engine::Collider* trigger) {
    std::vector<engine::Collider*> found;
    if (!trigger) return found;
    // The buffer is kept between calls, so later queries reuse it without another resize.
    if (overlap.size() < kMaxOverlap) overlap.resize(kMaxOverlap);
    const engine::Transform* t = trigger->GetTransform();
    const Vector3 scale = t->LossyScale();
    // Stays 0 for a collider that is not a sphere, box or capsule, and the result is then empty.
    int32_t n = 0;
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(trigger)) {
        n = engine::Physics::OverlapSphereNonAlloc(t->TransformPoint(sphere->Center()), sphere->Radius() * MaxAbs(scale),
                                                   overlap, AffectedLayers);
    } else if (auto* box = dynamic_cast<engine::BoxCollider*>(trigger)) {
        // The query takes half sizes in world scale: a side of 4 at scale 0.5 gives 4 * 0.5 / 2 =
        // 1.
        const Vector3 half(box->Size().x * std::fabs(scale.x) / 2, box->Size().y * std::fabs(scale.y) / 2,
                           box->Size().z * std::fabs(scale.z) / 2);
        n = engine::Physics::OverlapBoxNonAlloc(t->TransformPoint(box->Center()), half, overlap, t->Rotation(),
                                                AffectedLayers);
    } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(trigger)) {
        // Direction 0 is the x axis and 2 the z axis; other values fall to y.
        const Vector3 axis = capsule->Direction() == 0 ? Vector3::Right()
                             : capsule->Direction() == 2 ? Vector3::Forward()
                                                         : Vector3::Up();
        // The height includes both round ends, so the inner segment is shorter: height 2 and
        // radius 0.5 reach 0.5 to either side of the centre. A height below the diameter is
        // clamped to 0, which leaves a sphere.
        const float half = std::max(0.0f, capsule->Height() / 2 - capsule->Radius());
        const Vector3 a = t->TransformPoint(capsule->Center() + axis * half);
        const Vector3 b = t->TransformPoint(capsule->Center() - axis * half);
        n = engine::Physics::OverlapCapsuleNonAlloc(a, b, capsule->Radius() * MaxAbs(scale), overlap, AffectedLayers);
    }
    // The area's own trigger can turn up in its own query and is left out.
    for (int32_t i = 0; i < n; ++i)
        if (overlap[size_t(i)] != trigger) found.push_back(overlap[size_t(i)]);
    return found;
}

void EffectArea::SetIgnorable(const std::vector<engine::Collider*>& colliders) {
    ignoreColliders.assign(colliders.begin(), colliders.end());
}

bool EffectArea::Affects(const engine::Collider& collider) const {
    const int32_t layer = collider.GetGameObject()->Layer();
    // The mask holds one bit per layer, so layer 8 is tested with 1 << 8 = 256.
    return (AffectedLayers & (1 << layer)) != 0 && !Holds(ignoreColliders, &collider);
}

void EffectArea::OnTriggerEnter(engine::Collider& other) {
    // Entries are ignored while the area is inactive, which keeps the list empty between
    // activations.
    if (effectIsActive) AddCollider(&other);
}

void EffectArea::OnTriggerExit(engine::Collider& other) { RemoveCollider(&other); }

void EffectArea::AddCollider(engine::Collider* collider) {
    if (!collider || !Affects(*collider) || Holds(affectedColliders, collider)) return;
    affectedColliders.emplace_back(collider);
}

void EffectArea::RemoveCollider(engine::Collider* collider) {
    std::erase_if(affectedColliders, [collider](const engine::Handle<engine::Collider>& h) { return h.Get() == collider; });
}

void EffectGrowingArea::Awake() {
    EffectArea::Awake();
    if (!sphereTriggerCollider.Get()) sphereTriggerCollider = dynamic_cast<engine::SphereCollider*>(TriggerCollider.Get());
    // The start size chosen here is reused by each activation, so growth from an earlier run does
    // not carry over.
    defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    currRadius = defaultRadius;
    SetAreaRadius(currRadius);
}

void EffectGrowingArea::Activate() {
    currRadius = defaultRadius;
    // Must come before the base activation, whose overlap query measures the sphere at its current
    // radius.
    SetAreaRadius(currRadius);
    EffectArea::Activate();
}

void EffectGrowingArea::FixedUpdate() {
    EffectArea::FixedUpdate();
    // The limits are tested before the step, so the last step may go past one of them and growth
    // then stops: with a maximum of 5, a step of 0.2 from 4.9 ends at 5.1. A negative
    // GrowPerSecond shrinks the area towards MinRadius in the same way.
    if (!effectIsActive || GrowPerSecond == 0 || currRadius < MinRadius || currRadius > MaxRadius) return;
    currRadius += GrowPerSecond * engine::Time::DeltaTime();
    SetAreaRadius(currRadius);
}

void EffectGrowingArea::SetAreaRadius(float radius) {
    // Without a sphere the trigger keeps its shape, although currRadius goes on changing.
    if (engine::SphereCollider* sphere = sphereTriggerCollider.Get()) sphere->SetRadius(radius);
}

}  // namespace Game::Effects
