#pragma once
// The scene's blast effect: its particle systems (and its sound) play wherever a blast asks,
// or a pooled copy of a blast's own effect template is shown there for a while.
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Routine.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Game::Effects {

class ExplosionSFX : public engine::Behaviour {
public:
    float PrefabDestructTime = 3;
    std::vector<engine::Handle<engine::ParticleSystem>> emmiters;
    engine::Handle<engine::AudioSource> BlastSound;
    engine::Handle<engine::GameObject> lastPrefab;

    // The one created last; none before.
    static ExplosionSFX* Instance();

    void Awake() override;
    void OnDestroy() override;

    void Emit(const engine::Vector3& position, engine::GameObject* effectPrefab);
    // The custom sound and volume are not used: every blast sounds alike.
    void Emit(const engine::Vector3& position, engine::GameObject* effectPrefab,
              const std::shared_ptr<engine::AudioClip>& sound, float volume);

private:
    engine::Routine ShowPrefab(engine::Handle<engine::GameObject> prefab, engine::Vector3 position);
};

}  // namespace Game::Effects
