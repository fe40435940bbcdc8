/*
 * Stores the underwater component in a shared slot on Awake, releases it on destruction and hands
 * it out through Instance().
 */
#include "game/camera/UnderwaterEffect.h"

namespace Game::Character::Camera {

GlobalComponent::FoundByType<UnderwaterEffect> UnderwaterEffect::instance{"UnderwaterEffect"};

UnderwaterEffect* UnderwaterEffect::Instance() { return instance.Get(); }

void UnderwaterEffect::Awake() { instance.Take(this); }

void UnderwaterEffect::OnDestroy() { instance.Release(this); }

}  // namespace Game::Character::Camera
