/*
 * Turns the plain humanoid into the hero and connects him to the HUD. BuildPlayer lets
 * HumanoidBody build the base with the player's own damage model, surface sensor and slot
 * renderers, then looks those components up and adds stats, weapons, rope, kick and breath around
 * them. Two looks share this path: the default with its powers off, the second with them on.
 * RegisterTemplates must run before a body is built, because the builders fetch templates and the
 * breath sound by name; the HUD methods then work on a placed body.
 */
#include "content/character/PlayerBody.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/character/BodySlots.h"
#include "content/audio/WeaponSounds.h"
#include "content/character/HumanoidBody.h"
#include "content/character/RopeContent.h"
#include "content/character/SuperKickContent.h"
#include "content/effects/FlightEffectsContent.h"
#include "content/ui/UIWidgets.h"
#include "content/vehicles/CarTemplates.h"
#include "content/weapons/MeleeWeapons.h"
#include "content/weapons/Launchers.h"
#include "content/weapons/RangedWeapons.h"
#include "content/weapons/SpecialWeapons.h"
#include "game/combat/MeleeWeapon.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameLayers.h"
#include "game/economy/StatBar.h"
#include "content/character/UpgradeListContent.h"
#include "game/economy/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSetuperHelper.h"
#include "game/player/PlayerSurfaceSensor.h"
#include "game/player/ShootinIKHandler.h"
#include "game/player/SuperKick.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Character::Player;

// Samples per second of the generated breath. The synthesis, the clip and the WAV data must agree
// on it, or pitch and length would change.
constexpr int32_t kRate = 22050;

// Two slow breaths of filtered noise, looping without a seam.
std::shared_ptr<engine::AudioClip> MakeBreath() {
    // 1.6 seconds at 22050 samples per second make 35280 mono samples. The fixed seed gives the
    // same noise on each run.
    const float seconds = 1.6f;
    std::vector<float> s(size_t(seconds * float(kRate)));
    engine::RandomStream r(301u);
    float low = 0, lower = 0;
    float top = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float n = r.Range(-1.0f, 1.0f);
        // Two one-pole low-pass filters run over the same noise, a quick one and a slow one. Their
        // difference keeps the band between them, roughly 180 to 1250 Hz, which sounds like air
        // rather than hiss or rumble.
        low += 0.3f * (n - low);
        lower += 0.05f * (n - lower);
        // In and out: a swell per half of the loop, the out-breath louder.
        const float phase = std::fmod(t / (seconds / 2), 1.0f);
        // The squared sine is zero at both ends of each 0.8 second half, so the last sample meets
        // the first near silence and the loop does not click.
        const float swell = std::pow(std::sin(3.14159265f * phase), 2.0f) * (phase < 0.5f ? 0.6f : 1.0f);
        s[i] = (low - lower) * swell;
        top = std::max(top, std::fabs(s[i]));
    }
    // Scales the loudest sample to 0.35, whatever level the filters left. If the peak is zero the
    // factor is zero too, which avoids a division by zero.
    for (float& v : s) v *= top > 0 ? 0.35f / top : 0;
    auto clip = engine::AudioClip::Create("Breath", int32_t(s.size()), 1, kRate);
    if (clip) clip->SetData(s, 0);
    return clip;
}

// The breath is synthesised once and then found by name. If no clip can be made, nothing is
// registered and the next call tries again. The string is only a container for the WAV bytes;
// building it from iterators keeps zero bytes that a C string would end at.
void RegisterSounds() {
    if (engine::Resources::Exists(PlayerBody::kBreathClip)) return;
    auto clip = MakeBreath();
    if (!clip) return;
    const std::vector<uint8_t> wav = engine::WavFile::Encode16(clip->Data(), 1, kRate);
    engine::Resources::RegisterText(PlayerBody::kBreathClip, std::string(wav.begin(), wav.end()));
}

GameObject* Child(engine::Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    return go;
}

// The hero's ragdoll: the same skeleton drawn per slot, dressed like the body.
void BuildRagdoll(GameObject& root) {
    HumanoidSkeleton::BuildBones(root);
    GameObject* drawn = Child(root.GetTransform(), Game::Character::Human::kDrawnPartsName);
    // The last argument leaves out the default clothes, since a ragdoll receives those of the body
    // it stands in for.
    BodySlots::AddStuffHelper(root, *drawn, {}, false);
    root.AddComponent<engine::Animator>()->SetAvatar(HumanoidSkeleton::Avatar());
    HumanoidRagdoll::Build(root, Game::GameLayers::SmallDynamic);
    // The animator is switched off once the ragdoll is built, so that it does not pose bones that
    // physics is to move.
    root.GetComponent<engine::Animator>()->SetEnabled(false);
}

// The default model's powers come from the items it is given; a model to switch to has its own.
void BuildPlayer(GameObject& root, const HumanoidLook& look, bool ownPowers) {
    using namespace Game::Character;
    // The callbacks are plain function pointers, so these lambdas cannot capture anything; the
    // look travels in variant.look and comes back as the parameter l.
    HumanoidBody::Variant variant;
    variant.addHuman = [](GameObject& r) -> Human* { return r.AddComponent<Player>(); };
    variant.addSensor = [](GameObject& o) -> SurfaceSensor* { return o.AddComponent<PlayerSurfaceSensor>(); };
    variant.addDrawn = [](GameObject& drawn, GameObject& r, const HumanoidLook& l) {
        BodySlots::AddStuffHelper(r, drawn, l, true);
    };
    variant.look = look;
    HumanoidBody::Build(root, variant);

    // From here on the code fetches what Build has put on root, so none of it can move above that
    // call. The stats manager is new, and AddBars later reaches it through the player.
    auto* player = root.GetComponent<Player>();
    player->stats = root.AddComponent<Game::Shop::StatsManager>();
    player->stats->upgradeValues = PlayerUpgradeList();
    auto* controller = root.GetComponent<AnimationController>();
    controller->isPlayer = true;
    controller->jumpPower = PlayerBody::kJumpPower;
    controller->InTheAirMultipiler = PlayerBody::kInTheAirPull;
    // ownPowers decides flying and wall climbing here, and the rope and the super kick further
    // down. A new power needs the same switch, or the default look would start with it.
    controller->UseSuperFly = ownPowers;
    controller->EnableClimbWalls = ownPowers;
    controller->ObstaclesLayerMask = engine::LayerMask(PlayerBody::ObstacleLayers());
    if (auto* sensor = root.GetComponentInChildren<PlayerSurfaceSensor>(true)) sensor->player = player;

    // Weapons hang from the right hand: slot 0 the fists, slot 1 the bat, then the guns.
    if (engine::Transform* hand = root.GetTransform()->Find(HumanoidSkeleton::Path(BipedBone::RHand))) {
        // One placeholder under the hand serves all the weapons, so they follow the hand's
        // animation.
        engine::Transform* placeholder = Child(hand, PlayerBody::kWeaponsPlaceholder)->GetTransform();
        auto* holder = root.GetComponent<Game::Weapons::WeaponController>();
        for (Game::Weapons::WeaponSlotTypes type : {Game::Weapons::WeaponSlotTypes::None, Game::Weapons::WeaponSlotTypes::Melee}) {
            // The slots are pushed first and filled by index afterwards. None must stay at 0 and
            // Melee at 1; the AddToSlots calls come later so that the guns follow them.
            Game::Weapons::WeaponSlot slot;
            slot.WeaponSlotType = type;
            slot.Placeholder = placeholder;
            holder->WeaponSet.Slots.push_back(slot);
        }
        holder->WeaponSet.Slots[0].WeaponInstance = MeleeWeapons::BuildFists(root, *placeholder);
        holder->WeaponSet.Slots[1].WeaponInstance = MeleeWeapons::BuildBat(*placeholder);
        RangedWeapons::AddToSlots(root, *placeholder, *holder);
        Launchers::AddToSlots(*placeholder, *holder);
        SpecialWeapons::AddToSlots(*placeholder, *holder);
        RopeContent::Add(root, *hand, *controller);
        // Set after RopeContent::Add, so the flag ends up as ownPowers whatever the rope's setup
        // does to the controller.
        controller->useRope = ownPowers;
    }
    FlightEffects::AddTrails(root);

    auto* ik = root.AddComponent<ShootinIKHandler>();
    ik->DoIKAnimation = false;
    // The left hand's goal and elbow hint, which a two-handed gun's grip point moves.
    ik->leftIKHandTarget = Child(root.GetTransform(), "LeftHandIKTarget")->GetTransform();
    ik->leftIKHandHint = Child(root.GetTransform(), "LeftHandIKHint")->GetTransform();
    // What keeps a car door from opening for him.
    player->BlockedLayerMask = CarTemplates::DoorBlockingLayers();
    // Only the walk to a vehicle's door steers by the agent.
    root.AddComponent<engine::NavMeshAgent>()->SetEnabled(false);

    // The breath has a source of its own, because it loops while the body's main source serves
    // steps and shots. The clip is loaded by name, so RegisterSounds must have run before this
    // template is built.
    GameObject* breath = Child(root.GetTransform(), "Breath");
    auto* source = breath->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    source->SetClip(engine::AudioClip::Load(PlayerBody::kBreathClip));
    player->StaminaAduioSource = source;

    auto* init = root.AddComponent<PlayerInitializer>();
    init->PlayerAm = controller;
    init->PlayerWc = root.GetComponent<Game::Weapons::WeaponController>();
    init->PlayerStatus = player;
    // The surface sensor also counts water volumes through its trigger, which is why it can serve
    // as the water sensor.
    init->WaterSensor = player->surfaceSensor;
    auto* helper = root.AddComponent<PlayerSetuperHelper>();
    helper->PlayerScript = player;
    helper->WeaponController = init->PlayerWc;
    helper->AnimationController = controller;
    helper->Initializer = init;
    helper->Rope = true;
    SuperKickContent::Add(root);
    // The kick is built for both looks and only switched off in the default one, so it can be
    // enabled later without being built. The search includes inactive children.
    if (auto* kick = root.GetComponentInChildren<SuperKick>(true)) kick->SetEnabled(ownPowers);
    helper->SuperKick = true;
    // Replaces the plain ragdoll that HumanoidBody assigned with the one drawn per slot, which can
    // wear the hero's clothes.
    player->Ragdoll = engine::Templates::Get(PlayerBody::kRagdollName);
    player->DriverStatusPrefab = engine::Templates::Get(CarTemplates::kDriverStatus);

    // The weapons' shots, swings and reloads sound from the body.
    auto* weapons = root.GetComponent<Game::Weapons::WeaponController>();
    // This has to follow the filling of the slots, since the sounds are applied to the weapon set
    // as it stands now.
    weapons->AudioSource = player->AudioSource;
    WeaponSounds::Apply(weapons->WeaponSet);
}

// Only shirt, trousers and hair differ; the other fields keep the defaults of HumanoidLook.
HumanoidLook SecondLook() {
    HumanoidLook look;
    look.shirt = engine::Color(0.75f, 0.15f, 0.12f);
    look.trousers = engine::Color(0.12f, 0.12f, 0.14f);
    look.hair = engine::Color(0.85f, 0.75f, 0.45f);
    return look;
}

// Builds one gauge of 300 by 24, with y as its distance from the bottom edge. Stamina at 20 ends
// at 44 and health starts at 52, which leaves a gap of 8; a third bar would go at 84.
Game::Character::Stats::StatBar* AddBar(GameObject* hud, const char* name, float y, const engine::Color& color) {
    namespace W = Game::Content::UIWidgets;
    // Bottom left: the top holds the pause button, the wanted stars, the counters and the sky.
    GameObject* box = W::MakeRect(name, hud, {0, 0}, {0, 0}, {0, 0}, {20, y}, {300, 24});
    engine::Slider* slider = W::MakeSlider("Bar", box, {0.5f, 0.5f}, {0, 0}, {300, 24}, color);
    // The slider only displays a value: it takes no input, and its handle is hidden when it has
    // one.
    slider->SetInteractable(false);
    if (engine::RectTransform* handle = slider->HandleRect()) handle->GetGameObject()->SetActive(false);
    auto* bar = box->AddComponent<Game::Character::Stats::StatBar>();
    bar->BarColor = color;
    // No blink animation on the desktop bars.
    bar->DoBlink = false;
    bar->slider = slider;
    return bar;
}

}  // namespace

// Unlike HumanoidBody::GroundLayers, this leaves out terrain and floor and adds small dynamic
// props, so the ground he walks on is not taken for an obstacle.
int32_t PlayerBody::ObstacleLayers() {
    using L = Game::GameLayers;
    return L::Mask({L::Default, L::SmallDynamic, L::SimpleStaticObject, L::ComplexStaticObject, L::Walls});
}

// What the builders look up comes first: the base body with its ragdoll and wake-up object, the
// seat proxy, the weapons' templates and the breath sound. The second look is built at the end of
// this method, so these must be in place by then.
void PlayerBody::RegisterTemplates() {
    HumanoidBody::RegisterTemplates();
    // The seat proxy enemies aim at while he drives.
    CarTemplates::RegisterSeatProxy();
    RangedWeapons::RegisterTemplates();
    Launchers::RegisterTemplates();
    RegisterSounds();
    // One check stands for all three templates, as they are registered together. Repeated calls
    // end here and do not ask for the second look again.
    if (engine::Templates::IsRegistered(kTemplateName)) return;
    engine::Templates::Register(std::string(kRagdollName), [](GameObject& root) { BuildRagdoll(root); });
    engine::Templates::Register(std::string(kTemplateName), [](GameObject& root) { BuildPlayer(root, {}, false); });
    engine::Templates::Register(std::string(kSecondLookName),
                                [](GameObject& root) { BuildPlayer(root, SecondLook(), true); });
    // Both looks are built with the scene, not when a switch first asks for one.
    engine::Templates::Get(kSecondLookName);
}

// Copies the default look; the second look has a template of its own. The name and tag are set on
// the copy, not on the original. Whichever managers exist now point at this body, even if they
// held another player before.
GameObject* PlayerBody::Place(const Vector3& position, const engine::Quaternion& rotation) {
    RegisterTemplates();
    engine::Handle<GameObject> original = engine::Templates::Get(kTemplateName);
    GameObject* body = engine::Instantiate(original.Get(), position, rotation);
    body->SetName("Player");
    body->SetTag(std::string(Game::GameTags::Player));
    auto* player = body->GetComponent<Player>();
    if (auto* pm = Game::Character::PlayerManager::Instance()) pm->Player = player;
    if (auto* pim = Game::Character::PlayerInteractionsManager::Instance()) pim->Player = player;
    return body;
}

// Clearing first lets this be called again for a new HUD or body without keeping old buttons. A
// path that is not found is logged and skipped, and the other button is still wired. A body
// without an AnimationController is left as it is.
void PlayerBody::WireFlightButtons(GameObject& hud, GameObject& body) {
    auto* controller = body.GetComponent<Game::Character::AnimationController>();
    if (!controller) return;
    controller->FlyInputs.clear();
    for (const char* path : {"Controls/Character/OnGroundControls/Fly", "Controls/Character/FlyControls/Sprint"}) {
        engine::Transform* button = hud.GetTransform()->Find(path);
        if (!button) {
            engine::Log::Errorf("PlayerBody: no flight button '{}' under {}", path, hud.Name());
            continue;
        }
        controller->FlyInputs.push_back(button->GetGameObject()->GetHandle());
    }
}

// Shares only SmallDynamic with ObstacleLayers: in flight the ground, vehicles and large props
// count as well.
int32_t PlayerBody::FlyingObstaclesLayerMask() {
    using Game::GameLayers;
    return GameLayers::Mask({GameLayers::FlyingObstacles, GameLayers::Terrain, GameLayers::Floor,
                             GameLayers::Vehicle, GameLayers::BigDynamic, GameLayers::SmallDynamic});
}

// A body without a Player gets no bars, and one without stats gets only the health bar. Each call
// creates new bars and points the displays at them, so one call per HUD is enough.
void PlayerBody::AddBars(GameObject& hud, GameObject& body) {
    auto* player = body.GetComponent<Player>();
    if (!player) return;
    player->Health.StatDisplay = AddBar(&hud, "HealthBar", 52, engine::Color(0.85f, 0.15f, 0.15f, 1));
    if (Game::Shop::StatsManager* stats = player->stats.Get())
        stats->stamina.StatDisplay = AddBar(&hud, "StaminaBar", 20, engine::Color(0.95f, 0.75f, 0.15f, 1));
}

}  // namespace Content
