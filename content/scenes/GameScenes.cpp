#include "content/scenes/GameScenes.h"
#include "content/economy/CatalogueContent.h"
#include "content/npc/NpcTemplates.h"
#include "content/vehicles/CarTemplates.h"
#include "content/pickups/PickupContent.h"

#include <memory>

#include "content/audio/BodySounds.h"
#include "content/audio/NpcVoices.h"
#include "content/audio/SoundScene.h"
#include "content/camera/PlayerCamera.h"
#include "content/city/CityBackdrop.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityEnvironment.h"
#include "content/city/CityGenerator.h"
#include "content/city/CitySeed.h"
#include "content/city/StreetViewpoint.h"
#include "content/character/HumanoidBody.h"
#include "content/character/PlayerBody.h"
#include "content/character/RopeContent.h"
#include "content/character/SuperKickContent.h"
#include "content/effects/ExplosionContent.h"
#include "content/effects/FlightEffectsContent.h"
#include "content/effects/HitEffectsContent.h"
#include "content/effects/ShotEffectsContent.h"
#include "content/ui/ComboMeterContent.h"
#include "content/ui/VehicleButtonsContent.h"
#include "content/ui/WeaponHudContent.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/object/Objects.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "content/scenes/CitySectors.h"
#include "content/ui/DeadScreenContent.h"
#include "content/ui/GameScreenContent.h"
#include "content/ui/MenuContent.h"
#include "content/ui/MusicContent.h"
#include "content/ui/PerformanceScreenContent.h"
#include "game/camera/CameraRig.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameLayers.h"
#include "game/core/MenuPanelManager.h"
#include "game/player/Player.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerControls.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Vector3;

void ConfigureCamera(engine::Camera* cam, float farClip) {
    cam->SetFieldOfView(60.0f);
    cam->SetNearClipPlane(0.3f);
    cam->SetFarClipPlane(farClip);
    cam->SetClearFlags(engine::CameraClearFlags::Skybox);
    // Street furniture is not worth drawing from far away.
    std::array<float, 32> cull{};
    cull[size_t(Game::GameLayers::SmallDynamic)] = 320.0f;
    cull[size_t(Game::GameLayers::SimpleStaticObject)] = 600.0f;
    cam->SetLayerCullDistances(cull);
}

engine::Camera* AddCamera(GameObject* go, float farClip) {
    go->SetTag(std::string(Game::GameTags::MainCamera));
    auto* cam = go->AddComponent<engine::Camera>();
    ConfigureCamera(cam, farClip);
    return cam;
}

// A camera looking at a point from a place.
void Aim(GameObject* go, const Vector3& from, const Vector3& at) {
    go->GetTransform()->SetPosition(from);
    go->GetTransform()->LookAt(at);
}

void BuildFrontEnd(const Vector3& eyeOffset) {
    Game::GameLayers::Apply();
    CityEnvironment::Apply();
    const Vector3 center = CityBackdrop::Build(CitySeed::Get());
    GameObject* cam = GameObject::Create("Main Camera");
    AddCamera(cam, 1600.0f);
    Aim(cam, center + eyeOffset, center + Vector3(0, 12, 0));
}

// What the game scene's steps share while it loads.
struct GameSceneBuild {
    std::unique_ptr<CityBuilder> city;
    Game::Character::Camera::CameraRig rig;
};

std::shared_ptr<const CityLayout>& LastCity() {
    static std::shared_ptr<const CityLayout> layout;
    return layout;
}

// A manager of the scene being built: its components are not awake yet, so their instance
// slots are still empty and an existing one is found by its object's name.
template <typename T>
T* SceneManagerObject(const char* name) {
    if (T* existing = T::Instance()) return existing;
    if (GameObject* go = GameObject::Find(name))
        if (T* found = go->GetComponent<T>()) return found;
    return GameObject::Create(name)->AddComponent<T>();
}

// The default player model stands at "PlayerStart", the player managers pointing at it, its
// gauges on the HUD's bars; the keys and mouse reach the input slots.
void PlacePlayer() {
    auto* players = SceneManagerObject<Game::Character::PlayerManager>("PlayerManager");
    auto* interactions = SceneManagerObject<Game::Character::PlayerInteractionsManager>("PlayerInteractionsManager");
    const GameObject* start = GameObject::Find("PlayerStart");
    if (!start) return;
    // Tagged "Player": what the building guards and the camera's target look for.
    GameObject* body =
        PlayerBody::Place(start->GetTransform()->Position() + Vector3(0, 0.05f, 0), start->GetTransform()->Rotation());
    auto* player = body->GetComponent<Game::Character::Player>();
    players->Player = player;
    interactions->Player = player;
    GameObject* screen = GameObject::Find("UI/Canvas");
    auto* controls = GameObject::Create("PlayerControls")->AddComponent<Game::Character::PlayerControls>();
    if (!screen) return;
    controls->Panels = screen->GetComponent<Game::GlobalComponent::MenuPanelManager>();
    engine::Transform* hud = screen->GetTransform()->Find("Game");
    if (!hud) return;
    PlayerBody::AddBars(*hud->GetGameObject(), *body);
    PlayerBody::WireFlightButtons(*hud->GetGameObject(), *body);
    if (auto* controller = body->GetComponent<Game::Character::AnimationController>())
        RopeContent::BindButtons(*hud->GetGameObject(), *controller);
    SuperKickContent::BindButton(*hud->GetGameObject(), *body);
    if (auto* holder = body->GetComponent<Game::Weapons::WeaponController>()) Game::UI::AddWeaponHud(hud->GetGameObject(), *holder);
    Game::UI::AddComboMeter(hud->GetGameObject());
    Game::UI::AddVehicleButtons(hud->GetGameObject(), *interactions);
}

}  // namespace

void RegisterGameScenes() {
    using engine::SceneManager;
    SceneManager::Register(kMenuScene, {[](engine::Scene& scene) {
                               BuildFrontEnd({-70, 28, -95});
                               Game::UI::AddMenuScreen(scene);
                               Game::UI::AddYesNoDialog(scene);
                               Game::UI::AddBackgroundMusic(scene);
                           }});

    // One step per part, so that an asynchronous load shows progress.
    auto state = std::make_shared<GameSceneBuild>();
    SceneManager::Register(
        kGameScene,
        {[state](engine::Scene& scene) {
             Game::GameLayers::Apply();
             CityEnvironment::Apply();
             auto layout = std::make_shared<const CityLayout>(
                 CityGenerator::Generate(CityGenerationSettings::Full(CitySeed::Get())));
             LastCity() = layout;
             // The camera rig: the third-person mode, looking down a street until the body is placed.
             const StreetView street = StreetViewpoint::Pick(*layout);
             Game::Character::Camera::CameraRigOptions rigOptions;
             rigOptions.viewpoint = street.eye;
             rigOptions.lookAt = street.lookAt;
             rigOptions.startMode = Game::Character::Camera::Type::ThirdPerson;
             auto rig = Game::Character::Camera::AddCameraRig(scene, rigOptions);
             if (rig.camera) ConfigureCamera(rig.camera, 1600.0f);
             PlayerCamera::Tune(rig);
             if (rig.camera) FlightEffects::AddSpeedLines(*rig.camera);
             state->rig = rig;
             Game::UI::AddGameScreen(scene);
             Game::UI::AddBackgroundMusic(scene);
             // After the game screen: blood reads the review switch of its GameManager.
             AddHitEffects();
             AddShotEffects();
             ExplosionContent::AddExplosionSFX();
             BodySounds::Register();
             NpcVoices::Register();
             SoundScene::Add(*layout);
             state->city = std::make_unique<CityBuilder>(layout);
             state->city->BuildRoot();
             state->city->BuildGround();
         },
         [state](engine::Scene&) { state->city->BuildBuildings(); },
         [state](engine::Scene&) {
             state->city->BuildProps();
             state->city->BuildTrafficLights();
         },
         [state](engine::Scene&) {
             state->city->BuildSubways();
             state->city->BuildPoints();
             PlacePlayer();
             // After the points and the game screen: the death manager respawns at them.
             Game::UI::AddDeadScreen();
             // After the player: the energy reserve reads the player's stamina.
             RangedWeapons::AddAmmoManager();
             // What NPC deaths drop and respawn points place.
             PickupContent::Build();
             // After the player, the game screen's buttons and the ammunition reserves.
             CatalogueContent::Build();
             if (GameObject* player = GameObject::FindWithTag(Game::GameTags::Player))
                 PlayerCamera::Follow(state->rig, player->GetTransform());
         },
         [state](engine::Scene&) {
             state->city->BuildNavigation();
             CitySectors::Add(state->city->Layout(), state->city->Root());
             state->city.reset();
             // On the navigation and in the sectors; until traffic and respawn points place them.
             NpcTemplates::AddToScene();
             CarTemplates::AddToScene();
         }});

    SceneManager::Register(kPerformanceScene, {[](engine::Scene& scene) {
                               BuildFrontEnd({60, 45, -120});
                               Game::UI::AddPerformanceDetection(scene);
                               Game::UI::AddBackgroundMusic(scene);
                           }});
}

std::vector<std::string> GameSceneNames() { return {kMenuScene, kGameScene, kPerformanceScene}; }

std::shared_ptr<const CityLayout> CurrentCityLayout() { return LastCity(); }

}  // namespace Content
