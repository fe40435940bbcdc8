#pragma once
// Fades occluders between the camera and its target to half opacity and back.
#include <utility>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::Character::Camera {

class TransparencyManager : public engine::Behaviour {
public:
    struct TransObject {
        float originalAlpha = 1;
        bool fadeIn = true;
        float fadeoutTimer = 0;
    };
    static constexpr float fadeoutTimerMax = 0.1f;

    float TransparencyMax = 0.5f;
    float TransparencyFadeOut = 0.2f;
    float TransparencyFadeIn = 0.1f;

    // The stored manager, else the one under the camera root, else a new "TransparencyManager".
    static TransparencyManager* Instance();
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

    void UpdateObject(engine::GameObject* obj);
    static float GetAlpha(engine::GameObject* obj);
    static void SetAlpha(engine::GameObject* obj, float alpha);
    bool IsTracked(engine::GameObject* obj) const;
    size_t TrackedCount() const { return objects.size(); }

private:
    float fadeVelocity = 0;
    std::vector<std::pair<engine::Handle<engine::GameObject>, TransObject>> objects;
    static Game::GlobalComponent::SceneSlot<TransparencyManager> instance;
};

}  // namespace Game::Character::Camera
