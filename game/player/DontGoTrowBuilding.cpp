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

void DontGoTrowBuilding::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.GetGameObject();
    if (!go->CompareTag(GameTags::Player)) return;
    engine::Transform* player = go->GetTransform();
    const Vector3 from = player->Position();
    engine::RaycastHit hit;
    for (int32_t i = 0; i < kTries; ++i) {
        const float r = float(engine::Random::Range(kMinDistance, kMaxDistance + 1));
        const float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        const Vector3 origin = from + Vector3(r * std::cos(a), 0, r * std::sin(a)) + Vector3::Up() * kProbeHeight;
        if (!engine::Physics::Raycast(origin, Vector3::Down(), hit)) return;
        const engine::Collider* ground = hit.collider.Get();
        if (ground && ground->GetGameObject()->Layer() == kGroundLayer) break;
    }
    player->SetPosition(hit.point + Vector3(0, 1, 0));
}

}  // namespace Game::Character
