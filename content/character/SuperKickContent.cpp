/*
 * Gives the body a kick volume and later connects it to the on-screen button. Add must run before
 * BindButton, which looks the kick up among the body's children.
 */
#include "content/character/SuperKickContent.h"

#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "game/player/SuperKick.h"

namespace Content {

void SuperKickContent::Add(engine::GameObject& root) {
    using Game::Character::SuperKick;
    engine::GameObject* go = engine::GameObject::Create(kObject);
    go->GetTransform()->SetParent(root.GetTransform(), false);
    // Waist high, from the toes out to the farthest kick.
    auto* volume = go->AddComponent<engine::BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize(engine::Vector3(2.0f, 1.6f, SuperKick::MaxKickDistance + 0.5f));
    // The centre lies half the depth beyond 0.3, so the near face stays at 0.3 however
    // MaxKickDistance changes. Vertically the box spans 0.1 to 1.7.
    volume->SetCenter(engine::Vector3(0, 0.9f, 0.3f + (SuperKick::MaxKickDistance + 0.5f) / 2));
    go->AddComponent<SuperKick>();
}

void SuperKickContent::BindButton(engine::GameObject& gamePanel, engine::GameObject& body) {
    auto* kick = body.GetComponentInChildren<Game::Character::SuperKick>(true);
    // A body without the kick is accepted silently, whereas a missing button is logged.
    if (!kick) return;
    engine::Transform* button = gamePanel.GetTransform()->Find(kButtonPath);
    if (!button) {
        engine::Log::Errorf("SuperKickContent: no kick button '{}' under {}", kButtonPath, gamePanel.Name());
        return;
    }
    kick->SuperKickButton = button->GetGameObject()->GetHandle();
}

}  // namespace Content
