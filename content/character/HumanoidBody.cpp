/*
 * Assembles the walking humanoid on an empty template root and places copies of it in the scene.
 * RegisterTemplates stores builder callbacks by name; Place asks for the built original,
 * instantiates it and hands the copy to the player managers. BuildBody does the assembly: bones,
 * drawn parts, physics, animator and controllers, damage model, and last the sensors on child
 * objects. A Variant can swap the drawn parts, the damage model and the surface sensor, while the
 * rest of the wiring stays the same for each kind of body.
 */
#include "content/character/HumanoidBody.h"

#include <array>
#include <memory>
#include <string>

#include "content/audio/BodySounds.h"
#include "content/animation/AnimationContent.h"
#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidLocomotion.h"
#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/camera/IgnoreCollision.h"
#include "game/combat/AnimatorBehaviours.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameLayers.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/RagdollStatus.h"
#include "game/npc/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/ClimbingSensors.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Human.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/RenderAlpha.h"
#include "game/player/SurfaceSensor.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using B = BipedBone;

// The offset is set after parenting, so it counts in the parent's space: a sensor object made with
// y 0.5 stays 0.5 above the root wherever the root goes.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local = Vector3::Zero()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

std::string ControllerName(std::string_view name) { return "Controllers/" + std::string(name); }

// The clips the effects content writes, those that exist.
template <size_t N>
std::vector<std::shared_ptr<engine::AudioClip>> Clips(const std::array<const char*, N>& names) {
    // Names that fail to load are skipped, so the list can be shorter than the array, or empty,
    // and its indices need not match those of the names.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (const char* name : names)
        if (auto clip = engine::AudioClip::Load(name)) clips.push_back(std::move(clip));
    return clips;
}

// One hit zone, in the local space of its bone. A sphere reads only size.x, its radius; a box
// reads size as full extents. Limb boxes hang below their joint: the upper arm's, 0.3 tall and
// centred at -0.14, runs from 0.01 above the joint to 0.29 below it.
struct Zone {
    B bone;
    bool sphere;
    Vector3 size;  // sphere (radius); box extents; capsule (radius, height)
    Vector3 center;
    float damageCounter;
};

// Head, torso and limbs; the head counts double.
constexpr Zone kZones[] = {
    {B::Head, true, {0.12f, 0, 0}, {0, 0.11f, 0}, 2.0f},
    {B::Spine1, false, {0.4f, 0.5f, 0.24f}, {0, 0.05f, 0}, 1.0f},
    {B::LUpperArm, false, {0.11f, 0.3f, 0.11f}, {0, -0.14f, 0}, 1.0f},
    {B::RUpperArm, false, {0.11f, 0.3f, 0.11f}, {0, -0.14f, 0}, 1.0f},
    {B::LForearm, false, {0.09f, 0.27f, 0.09f}, {0, -0.125f, 0}, 1.0f},
    {B::RForearm, false, {0.09f, 0.27f, 0.09f}, {0, -0.125f, 0}, 1.0f},
    {B::LThigh, false, {0.15f, 0.46f, 0.15f}, {0, -0.21f, 0}, 1.0f},
    {B::RThigh, false, {0.15f, 0.46f, 0.15f}, {0, -0.21f, 0}, 1.0f},
    {B::LCalf, false, {0.12f, 0.45f, 0.12f}, {0, -0.21f, 0}, 1.0f},
    {B::RCalf, false, {0.12f, 0.45f, 0.12f}, {0, -0.21f, 0}, 1.0f},
};

}  // namespace

// The centre is lifted by half the height, so the capsule spans 0 to 1.8 above the root and the
// root's origin lies at the soles. The sensor heights further down count from that origin. The
// capsule is returned, the rigid body goes out through the parameter.
engine::CapsuleCollider* HumanoidBody::AddCapsule(GameObject& root, engine::Rigidbody*& body) {
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(kCapsuleRadius);
    capsule->SetHeight(kCapsuleHeight);
    capsule->SetDirection(1);
    capsule->SetCenter(Vector3(0, kCapsuleHeight / 2, 0));
    body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(kMass);
    // Contacts would otherwise tip the upright capsule over.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    return capsule;
}

// Gives each bone in kZones a collider and a damage receiver. The bones are found by path, so
// BuildBones must have run on this root. The owner must already have its faction: the value is
// copied here, and a later change on the owner has to be passed on to the parts separately.
void HumanoidBody::AddHitZones(GameObject& root, Game::Character::HitEntity* owner) {
    for (const Zone& z : kZones) {
        GameObject* bone = root.GetTransform()->Find(HumanoidSkeleton::Path(z.bone))->GetGameObject();
        bone->SetLayer(GameLayers::Character);
        engine::Collider* c = nullptr;
        if (z.sphere) {
            auto* s = bone->AddComponent<engine::SphereCollider>();
            s->SetRadius(z.size.x);
            s->SetCenter(z.center);
            c = s;
        } else {
            auto* b = bone->AddComponent<engine::BoxCollider>();
            b->SetSize(z.size);
            b->SetCenter(z.center);
            c = b;
        }
        // The zones overlap the capsule and sit under the same rigid body; standing apart keeps
        // them out of its physical shape.
        c->SetStandsApart(true);
        // A view over the shoulder passes through the body's own limbs rather than pulling in.
        bone->AddComponent<Game::Character::Camera::IgnoreCollision>();
        auto* part = bone->AddComponent<Game::NPC::BodyPartDamageReciever>();
        part->RerouteEntity = owner;
        part->DamageCounter = z.damageCounter;
        part->Faction = owner->Faction;
        part->MainCollider = c;
    }
}

namespace {

// The capsule slides while the body moves (root motion sets its speed) and holds on a slope
// while it stands.
std::shared_ptr<engine::PhysicMaterial> Friction(const char* name, float friction,
                                                 engine::PhysicMaterialCombine combine) {
    // Both coefficients get the same value, so starting to slide takes no more force than sliding
    // on. The combine mode settles the pair: against ground of 0.6, Minimum with 0 gives 0 and
    // Maximum with 1 gives 1.
    auto m = std::make_shared<engine::PhysicMaterial>(name);
    m->SetDynamicFriction(friction);
    m->SetStaticFriction(friction);
    m->SetFrictionCombine(combine);
    return m;
}

// Created on first use and shared by every body, like HighFriction below, so changing a setting on
// it affects all of them.
const std::shared_ptr<engine::PhysicMaterial>& ZeroFriction() {
    static const auto m = Friction("ZeroFriction", 0, engine::PhysicMaterialCombine::Minimum);
    return m;
}

const std::shared_ptr<engine::PhysicMaterial>& HighFriction() {
    static const auto m = Friction("HighFriction", 1, engine::PhysicMaterialCombine::Maximum);
    return m;
}

// Only what each humanoid needs is set here. The player's builder later adds jump power, powers
// and obstacle layers to the same component.
void SetUpController(Game::Character::AnimationController& c) {
    using L = HumanoidLocomotion;
    // A full stick without sprint lands on the run cycle, with sprint on the sprint cycle.
    c.moveToSprintMultiplier = L::kRunForward / L::kSprintForward;
    c.advancedSettings.zeroFrictionMaterial = ZeroFriction();
    c.advancedSettings.highFrictionMaterial = HighFriction();
    c.advancedSettings.GroundLayerMask = engine::LayerMask(HumanoidBody::GroundLayers());
    // A landing is sensed up to the probes' reach above the ground: a standing body settles
    // from there within a second.
    c.advancedSettings.groundStickyEffect = 2;
}

// Builds a template of its own, apart from the body, which keeps just a reference to it. The two
// lengths belong to the clips for getting up from the chest and from the back, and have to stay in
// step with those clips.
void BuildWakeUper(GameObject& root) {
    auto* wake = root.AddComponent<Game::NPC::RagdollWakeUper>();
    wake->WakeUpAnimController = ControllerName(ControllerGenerator::kRagdollWakeUp);
    wake->WakeUpFromChestAnimLength = HumanoidClips::kGetUpFromChestLength;
    wake->WakeUpFromBackAnimationLength = HumanoidClips::kGetUpFromBackLength;
    // The same layers as GroundLayers, so a new kind of ground has to be added to both lists.
    wake->RayLayerMask = GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Floor,
                                           GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject,
                                           GameLayers::Walls});
    auto* status = root.AddComponent<Game::NPC::RagdollStatus>();
    // The water sensor counts water volumes through a trigger of its own.
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.2f);
    trigger->SetIsTrigger(true);
    auto* water = root.AddComponent<Game::Character::CharacterWaterSensor>();
    status->WaterSensor = water;
    status->wakeUper = wake;
}

// The order of steps matters: drawn parts need the bones, the alpha list needs the drawn parts,
// and the hit zones need the bones as well as a human whose faction is set.
void BuildBody(GameObject& root, const HumanoidBody::Variant& variant) {
    using namespace Game::Character;
    root.SetLayer(GameLayers::Character);
    HumanoidSkeleton::BuildBones(root);
    GameObject* drawn = Child(root, std::string(HumanoidBody::kDrawnPartsName));
    if (variant.addDrawn) variant.addDrawn(*drawn, root, variant.look);
    else HumanoidSkeleton::AddDrawnParts(*drawn, root, variant.look);

    engine::Rigidbody* body = nullptr;
    engine::CapsuleCollider* capsule = HumanoidBody::AddCapsule(root, body);

    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetAvatar(HumanoidSkeleton::Avatar());
    animator->SetController(ControllerName(ControllerGenerator::kPlayer));
    // Poses and root motion advance with the physics steps, in time with the rigid body they move.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);

    // On the body's own object, so root motion and the look-at pass reach it.
    SetUpController(*root.AddComponent<AnimationController>());
    // Walls, ground and props stop a fast fall; water, sensors and other bodies do not.
    auto* guard = root.AddComponent<DontGoThroughThings>();
    guard->layerMask = engine::LayerMask(GameLayers::Mask(
        {GameLayers::Default, GameLayers::Terrain, GameLayers::Vehicle, GameLayers::Item, GameLayers::SmallDynamic,
         GameLayers::BigDynamic, GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject, GameLayers::Walls,
         GameLayers::Floor, GameLayers::FlyingObstacles}));
    // Shows and hides the drawn parts only: the skeleton and the animator keep running.
    auto* alpha = root.AddComponent<RenderAlpha>();
    // Passing true includes inactive objects, so slot renderers that start switched off, such as
    // the external ones, are listed too. The list is gathered once; a renderer added later has to
    // be added to it by hand.
    for (engine::SkinnedMeshRenderer* r : drawn->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        alpha->rd.emplace_back(r);
    root.AddComponent<Game::Weapons::WeaponController>();
    auto* source = root.AddComponent<engine::AudioSource>();
    // An addHuman callback must return the component it put on root, since the wiring below and
    // the hit zones go through that pointer.
    Human* human = variant.addHuman ? variant.addHuman(root) : root.AddComponent<Human>();
    human->Faction = Game::GlobalComponent::Faction::Player;
    human->MainCollider = capsule;
    // Who shoots at the body aims at its chest, not its feet.
    human->NpcShootVectorOffset = Vector3(0, 1.3f, 0);
    human->AudioSource = source;
    human->rootModel = &root;
    // These two refer to templates, not to live objects, and their names must be registered before
    // this builder runs. A variant may replace the ragdoll after the build, as the player does.
    human->Ragdoll = engine::Templates::Get(HumanoidRagdoll::kTemplateName);
    human->RagdollWakeUper = engine::Templates::Get(HumanoidBody::kWakeUperName);
    human->footsteps = Clips(BodySounds::Footsteps);
    human->SwimSplashes = Clips(BodySounds::Splashes);
    HumanoidBody::AddHitZones(root, human);

    // Four probes around the feet; a trigger of its own counts water volumes.
    GameObject* sensorObject = Child(root, "SurfaceSensor", Vector3(0, HumanoidBody::kSensorHeight, 0));
    // Centred 0.5 up with a radius of 0.25, the trigger spans 0.25 to 0.75 above the soles, so
    // water shallower than that does not touch it.
    auto* sensorTrigger = sensorObject->AddComponent<engine::SphereCollider>();
    sensorTrigger->SetRadius(0.25f);
    sensorTrigger->SetIsTrigger(true);
    SurfaceSensor* sensor =
        variant.addSensor ? variant.addSensor(*sensorObject) : sensorObject->AddComponent<SurfaceSensor>();
    // The probes form a square of side 0.4. Its corners lie about 0.28 from the axis, just inside
    // the capsule's radius of 0.3, so they look down from within the body's own footprint. Each
    // ray is 0.5 + 0.2 = 0.7 long.
    sensor->TransformPositionOffset1 = Vector3(0.2f, 0, 0.2f);
    sensor->TransformPositionOffset2 = Vector3(-0.2f, 0, 0.2f);
    sensor->TransformPositionOffset3 = Vector3(0.2f, 0, -0.2f);
    sensor->TransformPositionOffset4 = Vector3(-0.2f, 0, -0.2f);
    // Over ground means the soles are within a step of it: further down the body falls.
    sensor->CheckingRayLenght = HumanoidBody::kSensorHeight + HumanoidBody::kGroundReach;
    human->surfaceSensor = sensor;

    // Measured from the soles, BottomPoint ends up at 1.0 and TopPoint at 1.8, the capsule's top.
    // Both lie 0.2 forward, less than the radius of 0.3, so neither reaches into an upright wall
    // that the capsule touches.
    GameObject* climbing = Child(root, "ClimbingSensors", Vector3(0, 1.0f, 0));
    auto* climb = climbing->AddComponent<ClimbingSensors>();
    climb->TopPoint = Child(*climbing, "TopPoint", Vector3(0, 0.8f, 0.2f))->GetTransform();
    climb->BottomPoint = Child(*climbing, "BottomPoint", Vector3(0, 0, 0.2f))->GetTransform();
    climb->playerTransform = root.GetTransform();
    climb->HookLayerMask = engine::LayerMask(GameLayers::Mask({GameLayers::ComplexStaticObject, GameLayers::Walls}));

    // Centred at half the capsule's height, the trigger reaches 1.2 past the body's side there.
    GameObject* proximity = Child(root, "CharacterSensor", Vector3(0, 0.9f, 0));
    auto* near = proximity->AddComponent<engine::SphereCollider>();
    near->SetRadius(1.5f);
    near->SetIsTrigger(true);
    proximity->AddComponent<CharacterSensor>();
}

}  // namespace

// The shared content is registered on each call; the check guards only the two templates of this
// class. Since kTemplateName goes in last, finding it means that both are there.
void HumanoidBody::RegisterTemplates() {
    AnimationContent::Register(GameLayers::SmallDynamic);
    BodySounds::Register();
    // Before any body's animator takes its controller.
    Game::Weapons::AnimatorBehaviours::Register();
    if (engine::Templates::IsRegistered(kTemplateName)) return;
    engine::Templates::Register(std::string(kWakeUperName), [](GameObject& root) { BuildWakeUper(root); });
    engine::Templates::Register(std::string(kTemplateName), [](GameObject& root) { BuildBody(root, {}); });
}

// For builders of other templates. It registers nothing itself, so RegisterTemplates must have run
// for the clips, controllers and ragdoll to be found by name.
void HumanoidBody::Build(GameObject& root, const Variant& variant) { BuildBody(root, variant); }

// Vehicles and dynamic props are not in the mask, so they do not count as ground here.
int32_t HumanoidBody::GroundLayers() {
    return GameLayers::Mask({GameLayers::Default, GameLayers::Terrain, GameLayers::Floor,
                             GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject, GameLayers::Walls});
}

// Registers first, so it can be called on its own. A manager that does not exist is skipped. A
// second call creates another body and points the managers at it, while the earlier one stays in
// the scene.
engine::GameObject* HumanoidBody::Place(const Vector3& position, const engine::Quaternion& rotation) {
    RegisterTemplates();
    engine::Handle<GameObject> original = engine::Templates::Get(kTemplateName);
    GameObject* body = engine::Instantiate(original.Get(), position, rotation);
    body->SetName("HumanoidBody");
    auto* human = body->GetComponent<Game::Character::Human>();
    if (auto* pm = Game::Character::PlayerManager::Instance()) pm->Player = human;
    if (auto* pim = Game::Character::PlayerInteractionsManager::Instance()) pim->Player = human;
    return body;
}

}  // namespace Content
