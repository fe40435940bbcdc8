#pragma once
// The state behaviours the bodies' animator controllers name. For now they do nothing: the
// attacks they fire come with the weapon holder, the forced exit with the vehicle
// animations. Registered so the controllers load and the bodies animate meanwhile.
#include <array>
#include <string_view>

namespace Game::Weapons {

struct AnimatorBehaviours {
    static constexpr std::array<std::string_view, 5> Names = {
        "ShootingAssistant", "MeleeHitAssistant", "NPCShootingAssistant", "NPCMeleeHitAssistant", "ForceGetOutReset"};
    // Registers the names not registered yet; a behaviour already there stays.
    static void Register();
};

}  // namespace Game::Weapons
