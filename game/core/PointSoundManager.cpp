#include "game/core/PointSoundManager.h"

namespace Game::GlobalComponent {

SceneSlot<PointSoundManager> PointSoundManager::instance{"PointSoundManager"};

PointSoundManager* PointSoundManager::Instance() { return instance.Get(); }

void PointSoundManager::Awake() { instance.Claim(this); }

void PointSoundManager::OnDestroy() { instance.Release(this); }

// The sound objects and clips come with the positional sounds.
void PointSoundManager::PlayPlayerSound(TypeOfSound) {}
void PointSoundManager::Play3DSoundOnPoint(const engine::Vector3&, const std::shared_ptr<engine::AudioClip>&) {}

}  // namespace Game::GlobalComponent
