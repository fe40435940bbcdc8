#pragma once
// The player's models on the humanoid body: the player component with its stats, weapon
// holder placeholders, set-up helper and initialiser, the aiming IK, the player's surface
// sensor, a navigation agent kept off, and a breathing sound for low stamina; drawn per
// wearable slot, with its own ragdoll dressed alike. The default model's powers are off until
// the items that grant them are put on; a second look of the same body, the model to switch
// to, has its powers of its own.
#include <cstdint>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}

namespace Content {

class PlayerBody {
public:
    static constexpr std::string_view kTemplateName = "Prefab/Character/Player";
    static constexpr std::string_view kSecondLookName = "Prefab/Character/PlayerSecondLook";
    static constexpr std::string_view kRagdollName = "Prefab/Character/PlayerRagdoll";
    static constexpr const char* kBreathClip = "Sounds/Player/Breath";
    static constexpr const char* kWeaponsPlaceholder = "WeaponsPlaceholder";
    // Lands from a jump on a flat street well below the speed at which a fall starts to hurt.
    // The player is pulled down harder than gravity alone while in the air: with the
    // controller's defaults (12 and 0.4 a step) a jump lands far above that speed.
    static constexpr float kJumpPower = 6.0f;
    static constexpr float kInTheAirPull = 0.1f;

    // The humanoid templates first; idempotent.
    static void RegisterTemplates();
    // The default model placed in the running scene, tagged "Player".
    static engine::GameObject* Place(const engine::Vector3& position, const engine::Quaternion& rotation);
    // What the hero vaults: street furniture and low walls (the face's height decides).
    static int32_t ObstacleLayers();
    // Health and stamina bars on the game screen's HUD, bound to the player's gauges.
    static void AddBars(engine::GameObject& hud, engine::GameObject& player);
    // The buttons that rest for a moment after each flight toggle: the take-off button on foot
    // and the boost in flight, found under the HUD's on-screen controls.
    static void WireFlightButtons(engine::GameObject& hud, engine::GameObject& player);
    // What ends a rope flight on contact: the flying obstacles, the ground and whatever moves;
    // the building faces it sticks to are left out.
    static int32_t FlyingObstaclesLayerMask();
};

}  // namespace Content
