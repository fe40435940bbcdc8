#pragma once
// The shared shot effects of the game scene, built by code: the "WeaponManager" root with its
// muzzle flash light, a muzzle burst and a trace streak for guns and for each laser colour.
namespace engine {
class GameObject;
}

namespace Content {

engine::GameObject* AddShotEffects();

}  // namespace Content
