#pragma once
// Keeps the camera effects, one per kind, and advances the playing ones late in the frame.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/camera/CameraEffect.h"
#include "game/core/Singletons.h"

namespace Game::Character::CameraEffects {

class EffectManager : public engine::Behaviour {
public:
    static EffectManager* Instance() { return instance.Get(); }
    void Awake() override;

    // Null for a kind outside the enumeration.
    CameraEffect* Create(Type effectType);
    template <class T>
    T* Create() {
        if (T* existing = GetGameObject()->GetComponentExact<T>()) return existing;
        T* e = GetGameObject()->AddComponent<T>();
        Register(e);
        e->Init();
        return e;
    }
    void Register(CameraEffect* effect);
    void Delete(CameraEffect* effect);
    void StopAll();
    void PostUpdate();

private:
    std::vector<engine::Handle<CameraEffect>> effects;
    static Game::GlobalComponent::SceneSlot<EffectManager> instance;
};

}  // namespace Game::Character::CameraEffects
