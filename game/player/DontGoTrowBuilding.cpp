/*
 * When the player enters the trigger, OnTriggerEnter tries random points on a ring around the
 * player and casts a ray down at each. A point counts when it lies on the ground layer and
 * OverBuilding finds none of this object's colliders above or below it.
 */
#include "game/player/DontGoTrowBuilding.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/core/GameLayers.h"

namespace Game::Character {

using engine::Vector3;

bool DontGoTrowBuilding::OverBuilding(const Vector3& point) const {
    for (const auto& c : GetGameObject()->Components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (!collider || !collider->Enabled()) continue;
        const engine::Bounds b = collider->GetBounds();
        const Vector3 lo = b.Min(), hi = b.Max();
        // Borders count as inside, and height is not compared.
        if (point.x >= lo.x && point.x <= hi.x && point.z >= lo.z && point.z <= hi.z) return true;
    }
    return false;
}

void DontGoTrowBuilding::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.GetGameObject();
    if (!go->CompareTag(GameTags::Player)) return;
    engine::Transform* player = go->GetTransform();
    const Vector3 from = player->Position();
    engine::RaycastHit hit;
    for (int32_t i = 0; i < kTries; ++i) {
        // The integer range leaves out its upper bound, so + 1 lets 9 be drawn.
        const float r = float(engine::Random::Range(kMinDistance, kMaxDistance + 1));
        const float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        // With r = 5 and a = 0 the probe starts 5 along x and 10 up from the player.
        const Vector3 origin = from + Vector3(r * std::cos(a), 0, r * std::sin(a)) + Vector3::Up() * kProbeHeight;
        // A probe that meets nothing ends the whole search and leaves the player in place.
        if (!engine::Physics::Raycast(origin, Vector3::Down(), hit)) return;
        const engine::Collider* ground = hit.collider.Get();
        // A probe that starts inside a solid building passes its walls and meets the ground
        // under it: that ground is still the inside.
        if (ground && ground->GetGameObject()->Layer() == kGroundLayer && !OverBuilding(hit.point)) break;
    }
    player->SetPosition(hit.point + Vector3(0, 1, 0));
}

}  // namespace Game::Character
