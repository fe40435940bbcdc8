/*
 * Equips a body with its rope and wires the touch buttons for it. Add builds two objects, a hook
 * point on the hand and a line carrier under the body's root, then passes the resulting Rope to
 * the controller with its stamina price and layer masks. BindButtons fills in the same
 * controller's button fields from the game panel and needs nothing that Add creates.
 */
#include "content/character/RopeContent.h"

#include <memory>
#include <string>

#include "content/character/PlayerBody.h"
#include "engine/math/Color.h"
#include "engine/object/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/core/GameLayers.h"
#include "game/player/AnimationController.h"
#include "game/player/Rope.h"

namespace Content {

using Game::GameLayers;

void RopeContent::Add(engine::GameObject& root, engine::Transform& hand, Game::Character::AnimationController& c) {
    engine::GameObject* hook = engine::GameObject::Create(kHookPlaceholder);
    hook->GetTransform()->SetParent(&hand, false);
    // In the palm, a little past the wrist.
    hook->GetTransform()->SetLocalPosition(engine::Vector3(0, -0.08f, 0));

    engine::GameObject* go = engine::GameObject::Create(kRopeObject);
    go->GetTransform()->SetParent(root.GetTransform(), false);
    auto* line = go->AddComponent<engine::LineRenderer>();
    // The line's points are read in the rope object's own space, so world positions must be
    // converted before they are set.
    line->SetUseWorldSpace(false);
    // The far end narrows to 0.7 of the start: 0.05 tapers to 0.035.
    line->SetWidth(kWidth, kWidth * 0.7f);
    // Pale hemp: it reads against dark glass and the sky alike.
    const engine::Color fibre(0.80f, 0.70f, 0.50f, 1);
    line->SetColors(fibre, fibre);
    auto material = engine::Material::Create("Unlit/Color");
    material->SetMainColor(fibre);
    line->SetSharedMaterial(material);
    // Nothing is drawn until the line is enabled.
    line->SetEnabled(false);
    auto* rope = go->AddComponent<Game::Character::Rope>();
    // The rope keeps a pointer into the hand's hierarchy, so the hook must live as long as the
    // rope uses it.
    rope->HookPlaceholder = hook->GetTransform();
    rope->lr = line;

    c.useRope = true;
    c.rope = rope;
    c.StaminaCost = kStaminaCost;
    c.WallsLayerMask = engine::LayerMask(GameLayers::Mask({GameLayers::ComplexStaticObject, GameLayers::Walls}));
    c.DragLayerMask = engine::LayerMask(GameLayers::Mask({GameLayers::Character, GameLayers::SmallDynamic,
                                                          GameLayers::BigDynamic, GameLayers::Vehicle,
                                                          GameLayers::SimpleStaticObject}));
    c.DoNotShootThroughThisLayerMask = engine::LayerMask(GameLayers::Mask(
        {GameLayers::Default, GameLayers::Terrain, GameLayers::Floor, GameLayers::Water, GameLayers::FlyingObstacles}));
    c.FlyingObjstaclesLayerMask = engine::LayerMask(PlayerBody::FlyingObstaclesLayerMask());
}

void RopeContent::BindButtons(engine::GameObject& gamePanel, Game::Character::AnimationController& c) {
    static constexpr const char* kOnFoot = "Controls/Character/OnGroundControls/";
    engine::Transform* panel = gamePanel.GetTransform();
    // A panel without this button leaves the controller's list as it was; the sprint lookup below
    // behaves alike.
    if (engine::Transform* rope = panel->Find(std::string(kOnFoot) + "ShootRope"))
        c.ShootRopeButtons = {rope->GetGameObject()};
    if (engine::Transform* sprint = panel->Find(std::string(kOnFoot) + "Sprint")) c.SprintButton = sprint->GetGameObject();
}

}  // namespace Content
