#include "game/core/PointSoundManager.h"

#include <array>
#include <utility>

namespace Game::GlobalComponent {

namespace {
constexpr std::array<std::pair<TypeOfSound, std::string_view>, 22> kNames{{
    {TypeOfSound::None, "None"},
    {TypeOfSound::Explosion, "Explosion"},
    {TypeOfSound::hit, "hit"},
    {TypeOfSound::CarHit, "CarHit"},
    {TypeOfSound::CarHitHuman, "CarHitHuman"},
    {TypeOfSound::CarHitCar, "CarHitCar"},
    {TypeOfSound::Klaxon, "Klaxon"},
    {TypeOfSound::StrongCarHit, "StrongCarHit"},
    {TypeOfSound::KickHumen, "KickHumen"},
    {TypeOfSound::KickCar, "KickCar"},
    {TypeOfSound::KickObj, "KickObj"},
    {TypeOfSound::NormalLanding, "NormalLanding"},
    {TypeOfSound::HardLanding, "HardLanding"},
    {TypeOfSound::RopeShoot, "RopeShoot"},
    {TypeOfSound::Mech, "Mech"},
    {TypeOfSound::TransformationMain, "TransformationMain"},
    {TypeOfSound::GetAchievment, "GetAchievment"},
    {TypeOfSound::GetCollectionItem, "GetCollectionItem"},
    {TypeOfSound::Fail, "Fail"},
    {TypeOfSound::TaskComplete, "TaskComplete"},
    {TypeOfSound::FallJump, "FallJump"},
    {TypeOfSound::FallImpact, "FallImpact"},
}};
}  // namespace

std::string_view TypeOfSoundName(TypeOfSound type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    return {};
}

SceneSlot<PointSoundManager> PointSoundManager::instance{"PointSoundManager"};

PointSoundManager* PointSoundManager::Instance() { return instance.Get(); }

void PointSoundManager::Awake() { instance.Claim(this); }

void PointSoundManager::OnDestroy() { instance.Release(this); }

// The sound objects and clips come with the positional sounds.
void PointSoundManager::PlayPlayerSound(TypeOfSound) {}

}  // namespace Game::GlobalComponent
