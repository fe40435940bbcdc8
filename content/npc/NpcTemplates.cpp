/*
 * Builds and registers the object templates the city's people come from, and keeps a fixed set of
 * street spots filled with them. Each look becomes one body template, and that body refers to
 * templates for a calm brain, a fighting brain and a weapon kit, so those are registered first.
 * One static table of kinds drives registration, the name lists and pool warming, and its order
 * follows the looks. When the scene starts, the pools are warmed, the placements are worked out
 * from two marker objects and each is spawned through the pool. After that a periodic pass refills
 * a spot once its NPC is gone or back in the pool, provided the hero is far enough away and the
 * spot's sector is active.
 */
#include "content/npc/NpcTemplates.h"
#include "content/npc/NpcLooks.h"

#include <array>
#include <memory>

#include "content/animation/AnimationContent.h"
#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"
#include "content/audio/NpcVoices.h"
#include "content/character/HumanoidBody.h"
#include "content/city/CityMaterials.h"
#include "content/city/CityMetrics.h"
#include "content/city/MeshBuilder.h"
#include "content/weapons/MeleeWeapons.h"
#include "content/weapons/RangedWeapons.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/AnimatorBehaviours.h"
#include "game/combat/RangedWeapon.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/npc/BodyPartDamageReciever.h"
#include "game/npc/DummyNPCSensor.h"
#include "game/npc/HumanoidNPC.h"
#include "game/npc/HumanoidStatusNPC.h"
#include "game/npc/NPCSensor.h"
#include "game/npc/SimpleHumanoidController.h"
#include "game/npc/SmartHumanoidAnimationController.h"
#include "game/npc/SmartHumanoidCollisionTrigger.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"
#include "game/npc/SpecificNPCLinks.h"
#include "game/npc/TalkingObject.h"
#include "game/npc/WeaponForSmartHumanoidNPC.h"
#include "game/core/SectorManager.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/PlayerManager.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Vector3;
using Game::GameLayers;
using Game::GlobalComponent::Faction;
using Game::NPC::ActionType;
using Game::NPC::NPCControllerType;
using Voice = NpcVoices::Voice;
using B = BipedBone;

// Pools go by the template's last name: a kit's must not be a weapon's.
constexpr const char* kFistsKit = "Prefab/NPC/FistsKit";
constexpr const char* kGangKit = "Prefab/NPC/BatAndPistolKit";
constexpr const char* kPoliceKit = "Prefab/NPC/PistolKit";

// One kind of person: a look, a side, a temper, a voice and a weapon kit.
struct Kind {
    // The full template name. Names() hands these strings out and Spawn() looks the template up by
    // the same string.
    std::string name;
    NpcGroup group;
    // Borrowed from the list NpcLooks::Looks() returns by reference, so that list's elements must
    // stay in place as long as the kinds are in use.
    const NpcLook* look;
    Faction faction;
    ActionType temper;
    Voice voice;
    // One of the three kit constants above. BuildNpc() fetches the kit template by it, so it has
    // to be a registered name.
    const char* kit;
};

// A template per look: civilians cowards and neutral by turns with bare fists, gang members
// aggressive with a bat and a pistol, police aggressive with a pistol.
const std::vector<Kind>& Kinds() {
    // Made once on first use and left unchanged. The builders registered below keep references to
    // these elements, so the vector must not be resized or rebuilt later.
    static const std::vector<Kind> kinds = [] {
        std::vector<Kind> out;
        for (NpcGroup group : {NpcGroup::Civilian, NpcGroup::Gang, NpcGroup::Police}) {
            const std::vector<NpcLook>& looks = NpcLooks::Looks(group);
            for (size_t i = 0; i < looks.size(); ++i) {
                const NpcLook& look = looks[i];
                // Pools go by the template's last name: the look's ragdoll already has the look's.
                Kind kind{"Prefab/NPC/" + look.name + "NPC", group, &look, Faction::Civilian, ActionType::Agressive,
                          Voice::Tough, kFistsKit};
                // The kind starts out as a civilian-faction, aggressive, tough-voiced person with
                // fists, and each branch sets only what differs. Gang members and police therefore
                // keep the aggressive temper and the tough voice from the initialiser.
                if (group == NpcGroup::Civilian) {
                    // Goes by position in the group's list: looks 0, 2 and 4 are cowards, 1 and 3
                    // neutral. Inserting a look in the middle flips the temper of those after it.
                    kind.temper = i % 2 ? ActionType::Neutral : ActionType::Coward;
                    kind.voice = look.woman ? Voice::Woman : Voice::Man;
                } else if (group == NpcGroup::Gang) {
                    kind.faction = Faction::Gang;
                    kind.kit = kGangKit;
                } else {
                    kind.faction = Faction::Police;
                    kind.kit = kPoliceKit;
                }
                out.push_back(std::move(kind));
            }
        }
        return out;
    }();
    return kinds;
}

GameObject* Child(GameObject& parent, const char* name, const Vector3& local = Vector3::Zero()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    // Set after parenting, so the position is an offset from the parent and not a place in the
    // world.
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

std::string ControllerName(std::string_view name) { return "Controllers/" + std::string(name); }

// A switched-off animator holding the state machine a brain brings to the body.
void Brings(GameObject& brain, std::string_view controller) {
    auto* animator = brain.AddComponent<engine::Animator>();
    animator->SetController(ControllerName(controller));
    animator->SetEnabled(false);
    // The brain's controller component must already be on the object, since it is looked up here
    // and written to. Both brain builders add it before they call this.
    brain.GetComponent<Game::NPC::BaseControllerNPC>()->AnimatorWithController = animator;
}

engine::Collider* Trigger(GameObject& go, const Vector3& size, const Vector3& center = Vector3::Zero()) {
    auto* box = go.AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetIsTrigger(true);
    return box;
}

// What a walker or a fighter steps around: static things, cars and other people.
int32_t ObstacleLayers() {
    return GameLayers::Mask({GameLayers::SimpleStaticObject, GameLayers::ComplexStaticObject, GameLayers::Walls,
                             GameLayers::Vehicle, GameLayers::BigDynamic, GameLayers::Character});
}

// The calm brain: a controller, the state machine it brings and one sensor box in front. It is a
// template of its own, which the bodies refer to through their Controllers table.
void BuildWalkerBrain(GameObject& root) {
    auto* walker = root.AddComponent<Game::NPC::SimpleHumanoidController>();
    walker->StoppingDistance = 1;
    walker->RotateSpeed = 2;
    Brings(root, ControllerGenerator::kQuietWalker);
    // Just ahead of the feet: a walker waits while something stands in its way.
    GameObject* sensor = Child(root, "ObstacleSensor", Vector3(0, 1, 0.8f));
    sensor->SetLayer(GameLayers::CollisionSensor);
    Trigger(*sensor, Vector3(0.6f, 1.6f, 0.6f));
    auto* body = sensor->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the physics step neither pushes nor drops the sensor and
    // it keeps its place ahead of the brain.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    walker->ObstacleSensor = sensor->AddComponent<Game::NPC::DummyNPCSensor>();
}

// A small red drop over the head: the player sees who fights him.
void AddRedMarker(GameObject& brain, Game::NPC::SmartHumanoidController& smart) {
    GameObject* marker = Child(brain, "RedMarker", Vector3(0, 2.35f, 0));
    // One mesh for every marker: it is built on the first call and kept alive by the static
    // pointer.
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        MeshBuilder b;
        b.Ellipsoid(0, Vector3::Zero(), Vector3(0.1f, 0.16f, 0.1f), 10, 6);
        return b.ToMesh("NpcRedMarker");
    }();
    marker->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    marker->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        CityMaterials::Plain("NpcRedMarker", engine::Color(0.95f, 0.05f, 0.05f), 0.5f));
    // Hidden to begin with. The brain gets the object itself, so it can be shown without a search
    // by name.
    marker->SetActive(false);
    smart.RedMarker = marker;
}

// The fighting brain. Its controller is added first because the animator set-up, the sight sensor
// and the feelers all need it to exist when they are wired to it.
void BuildSmartBrain(GameObject& root) {
    auto* smart = root.AddComponent<Game::NPC::SmartHumanoidController>();
    smart->WalkSpeed = 0.5f;
    smart->RunSpeed = 1.0f;
    // Takes the Character bit out of the obstacle mask, leaving static things, walls, vehicles and
    // big dynamic objects. Other people do not count for this mask.
    smart->CollisionTriggerMask = ObstacleLayers() & ~GameLayers::Mask({GameLayers::Character});
    Brings(root, ControllerGenerator::kSmartHumanoid);
    auto* motion = root.AddComponent<Game::NPC::SmartHumanoidAnimationController>();
    motion->GroundLayerMask = HumanoidBody::GroundLayers();
    smart->AnimationController = motion;
    auto* weapons = root.AddComponent<Game::NPC::SmartHumanoidWeaponController>();
    // The brain has an audio source of its own for weapons; the body gets a separate one in
    // BuildNpc().
    weapons->WeaponAudio = root.AddComponent<engine::AudioSource>();
    smart->WeaponController = weapons;

    // Whom it sees: everybody within the volume.
    GameObject* sight = Child(root, "NPCSensor", Vector3(0, 1, 0));
    sight->SetLayer(GameLayers::CollisionSensor);
    auto* sphere = sight->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(NpcTemplates::kSensorRadius);
    sphere->SetIsTrigger(true);
    sight->AddComponent<Game::NPC::NPCSensor>()->SmartNpcController = smart;

    // Feelers ahead and to either side for the evasion.
    struct Feeler {
        const char* name;
        Game::NPC::HumanoidSensorType type;
        Vector3 at;
    };
    // Offsets are in the brain's own space: z is ahead and x is to the right, so the side feelers
    // sit 0.7 to either side and only slightly forward. A sensor type must match the side its
    // offset is on.
    const Feeler feelers[] = {{"FrontTrigger", Game::NPC::HumanoidSensorType::Front, {0, 1, 0.8f}},
                              {"RightTrigger", Game::NPC::HumanoidSensorType::Right, {0.7f, 1, 0.3f}},
                              {"LeftTrigger", Game::NPC::HumanoidSensorType::Left, {-0.7f, 1, 0.3f}}};
    for (const Feeler& f : feelers) {
        GameObject* go = Child(root, f.name, f.at);
        go->SetLayer(GameLayers::CollisionSensor);
        Trigger(*go, Vector3(0.5f, 1.2f, 0.5f));
        auto* feeler = go->AddComponent<Game::NPC::SmartHumanoidCollisionTrigger>();
        feeler->SensorType = f.type;
        feeler->HumanoidController = smart;
    }

    // What the player's aim locks on while the NPC fights.
    GameObject* aim = Child(root, "AutoAimTrigger", Vector3(0, 1.1f, 0));
    aim->SetLayer(GameLayers::CollisionSensor);
    auto* aimShape = aim->AddComponent<engine::CapsuleCollider>();
    aimShape->SetRadius(0.5f);
    aimShape->SetHeight(2);
    aimShape->SetIsTrigger(true);
    smart->AutoAimTrigger = aimShape;
    AddRedMarker(root, *smart);

    // Only plans the way: the body moves by its animation.
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    agent->SetRadius(HumanoidBody::kCapsuleRadius);
    agent->SetHeight(HumanoidBody::kCapsuleHeight);
    // Switched on with the brain, on the NPC's spot.
    agent->SetEnabled(false);
    smart->NavMeshAgent = agent;
}

// A kit of weapons in a right-hand holder (and an empty left one), kept out of play.
void KitRoot(GameObject& root, engine::Transform*& right) {
    // Sets up the two holders and hands the right one back through the reference, which the kit
    // builders then hang their weapons on. The callers pass in a null pointer, so this has to run
    // before any weapon is added.
    auto* kit = root.AddComponent<Game::NPC::WeaponForSmartHumanoidNPC>();
    GameObject* r = Child(root, "RightHandWeaponPlaceholder");
    GameObject* l = Child(root, "LeftHandWeaponPlaceholder");
    kit->RightHandWeaponPlaceholder = r;
    kit->LeftHandWeaponPlaceholder = l;
    right = r->GetTransform();
}

// Adds a copy of the pistol template to the hand, with its own ammunition reserve. The pistol's
// template must be registered before a kit is built; without it an error is logged and the kit
// goes on without a pistol.
void AddPistol(engine::Transform& hand, int32_t reserve) {
    GameObject* original = engine::Templates::Get(RangedWeapons::TemplateName(RangedWeapons::Gun::Pistol)).Get();
    auto* prefab = original ? original->GetComponent<Game::Weapons::RangedWeapon>() : nullptr;
    if (!prefab) {
        engine::Log::Error("NPC kit: no pistol template");
        return;
    }
    // The settings below go on this copy, so the reserve and the NPC firing distance leave the
    // shared pistol template as it was.
    auto* pistol = engine::Instantiate(prefab, &hand, false);
    pistol->GetGameObject()->SetName(std::string(RangedWeapons::Name(RangedWeapons::Gun::Pistol)));
    pistol->AmmoOutOfCartridgeCount = reserve;
    pistol->RangedFireDistanceNPC = 15;
    // Switched off inside the kit, so a fresh kit does not show a pistol in the hand.
    pistol->GetGameObject()->SetActive(false);
}

// Each builder makes the holders first and then fills the right one. The gang's pistol gets a
// reserve of 24 and the police's 40; the fists kit has no pistol.
void RegisterKits() {
    engine::Templates::Register(kFistsKit, [](GameObject& root) {
        engine::Transform* hand = nullptr;
        KitRoot(root, hand);
        MeleeWeapons::BuildHandFists(*hand);
    });
    engine::Templates::Register(kGangKit, [](GameObject& root) {
        engine::Transform* hand = nullptr;
        KitRoot(root, hand);
        AddPistol(*hand, 24);
        MeleeWeapons::BuildBat(*hand);
    });
    engine::Templates::Register(kPoliceKit, [](GameObject& root) {
        engine::Transform* hand = nullptr;
        KitRoot(root, hand);
        AddPistol(*hand, 40);
    });
}

// Follows the bone's full path down from the root, so the model must have been built on that root
// already. Gives null when there is no object at that path.
GameObject* Bone(GameObject& root, B bone) {
    engine::Transform* t = root.GetTransform()->Find(HumanoidSkeleton::Path(bone));
    return t ? t->GetGameObject() : nullptr;
}

// Makes one phrase for each entry in NpcVoices::Kinds, with the clips that this voice has for it.
// A new kind added there is picked up here and is always spoken unless it gets a chance of its
// own.
std::vector<Game::NPC::TalkingObject::Phrase> Phrases(Voice voice) {
    std::vector<Game::NPC::TalkingObject::Phrase> phrases;
    for (NpcVoices::Kind kind : NpcVoices::Kinds) {
        Game::NPC::TalkingObject::Phrase p;
        p.Type = kind;
        p.Clips = NpcVoices::Clips(voice, kind);
        // Greetings now and then; shouts always.
        p.ChanceToProc = kind == NpcVoices::Kind::Greeting ? 0.3f : 1.0f;
        phrases.push_back(std::move(p));
    }
    return phrases;
}

// Puts a whole person together on root. The model comes first because the bone links below look
// its bones up by path, and the damage model comes before the NPC component, which keeps a
// reference to it.
void BuildNpc(GameObject& root, const Kind& kind) {
    engine::Animator* animator = NpcLooks::BuildModel(root, *kind.look);
    root.SetLayer(GameLayers::Character);

    // Filled in by AddCapsule() through the reference, and handed to the NPC component further
    // down.
    engine::Rigidbody* body = nullptr;
    engine::CapsuleCollider* capsule = HumanoidBody::AddCapsule(root, body);

    // The damage model first: the root's initialisation finds it alive.
    auto* status = root.AddComponent<Game::NPC::HumanoidStatusNPC>();
    status->Faction = kind.faction;
    status->Health.Setup(NpcTemplates::kHealth, NpcTemplates::kHealth);
    status->MainCollider = capsule;
    // Who shoots at it aims at the chest.
    status->NpcShootVectorOffset = Vector3(0, NpcTemplates::kChestHeight, 0);
    // The ragdoll of this same look, so the fallen body wears what the standing one wore.
    status->Ragdoll = NpcLooks::Ragdoll(*kind.look);
    status->RagdollWakeUper = engine::Templates::Get(HumanoidBody::kWakeUperName);
    status->RagdollDestroyTime = NpcTemplates::kRagdollDestroyTime;
    HumanoidBody::AddHitZones(root, status);

    GameObject* waterObject = Child(root, "WaterSensor", Vector3(0, 0.5f, 0));
    auto* waterTrigger = waterObject->AddComponent<engine::SphereCollider>();
    waterTrigger->SetRadius(0.25f);
    waterTrigger->SetIsTrigger(true);
    // One sensor serves both the damage model and the NPC component, so the two go by the same
    // water state.
    auto* water = waterObject->AddComponent<Game::Character::CharacterWaterSensor>();
    status->WaterSensor = water;

    auto* npc = root.AddComponent<Game::NPC::HumanoidNPC>();
    status->BaseNPC = npc;
    npc->StatusNpc = status;
    npc->NPCRigidbody = body;
    npc->RootModel = &root;
    npc->WaterSensor = water;
    animator->SetController(ControllerName(ControllerGenerator::kQuietWalker));
    // The body is moved by its animation's root motion and also has a rigid body, so the animator
    // steps with the physics and not with the drawn frame.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
    animator->SetApplyRootMotion(true);
    npc->NPCAnimator = animator;

    auto* links = root.AddComponent<Game::NPC::SpecificNPCLinks>();
    links->Hips = Bone(root, B::Pelvis);
    links->Head = Bone(root, B::Head);
    links->LeftHand = Bone(root, B::LHand);
    links->RightHand = Bone(root, B::RHand);
    // Takes the damage receivers that are on the root at this moment. Hit zones have to be added
    // before this loop, or their colliders are left out of the links.
    for (auto* part : root.GetComponentsInChildren<Game::NPC::BodyPartDamageReciever>(true))
        links->ModelColliders.emplace_back(part->MainCollider.Get());
    // Refers to the component on the kit's template, not to a copy, so the people with the same
    // kit share it. The kit must be registered before this body is built.
    links->UsingWeapons = engine::Templates::Get(kind.kit).Get()->GetComponent<Game::NPC::WeaponForSmartHumanoidNPC>();
    links->SmartActionType = kind.temper;
    npc->SpecificNpcLinks = links;

    root.AddComponent<engine::AudioSource>();
    auto* voice = root.AddComponent<Game::NPC::TalkingObject>();
    voice->Phrases = Phrases(kind.voice);
    npc->NPCPhrases = voice;

    npc->QuietControllerType = NPCControllerType::Simple;
    // Maps each controller type to the brain template's component. Both brain templates must exist
    // by now, and the quiet type set above has to be a key in this table.
    npc->Controllers = {
        {NPCControllerType::Simple, engine::Templates::Get(NpcTemplates::kWalkerBrain)
                                        .Get()
                                        ->GetComponent<Game::NPC::SimpleHumanoidController>()},
        {NPCControllerType::Smart, engine::Templates::Get(NpcTemplates::kSmartBrain)
                                       .Get()
                                       ->GetComponent<Game::NPC::SmartHumanoidController>()},
    };
}

}  // namespace

void NpcTemplates::RegisterTemplates() {
    // The clips, the wake-up template and the animator assistants before any controller loads:
    // a machine naming an unknown behaviour is refused.
    HumanoidBody::RegisterTemplates();
    Game::Weapons::AnimatorBehaviours::Register();
    RangedWeapons::RegisterTemplates();
    NpcVoices::Register();
    // The walker brain stands for the whole batch: once its name is known, everything below is
    // skipped. The four calls above run on every call, so they have to bear being repeated.
    if (engine::Templates::IsRegistered(kWalkerBrain)) return;
    engine::Templates::Register(std::string(kWalkerBrain), [](GameObject& root) { BuildWalkerBrain(root); });
    engine::Templates::Register(std::string(kSmartBrain), [](GameObject& root) { BuildSmartBrain(root); });
    RegisterKits();
    NpcLooks::RegisterTemplates();
    // Comes last, since a body fetches its kit and both brains by name. The reference to kind
    // stays valid because Kinds() returns a static vector.
    for (const Kind& kind : Kinds())
        engine::Templates::Register(kind.name, [&kind](GameObject& root) { BuildNpc(root, kind); });
}

// Sorts the template names by group once and returns the same lists afterwards, in the order of
// the looks. The group is used as an index, so it must be a real group and not Count.
const std::vector<std::string>& NpcTemplates::Names(NpcGroup group) {
    static const std::array<std::vector<std::string>, size_t(NpcGroup::Count)> names = [] {
        std::array<std::vector<std::string>, size_t(NpcGroup::Count)> n;
        for (const Kind& kind : Kinds()) n[size_t(kind.group)].emplace_back(kind.name);
        return n;
    }();
    return names[size_t(group)];
}

// Fills the pools ahead of play so that later spawns find copies waiting. Without a pool manager
// it logs an error, and the templates are still registered.
void NpcTemplates::WarmPools() {
    RegisterTemplates();
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    if (!pool) {
        engine::Log::Error("NPC templates: no pool manager to warm");
        return;
    }
    // As many of each brain as there are bodies, since a body can need either one. With 10 kinds
    // and 2 warm copies, for example, that is 20 of each brain, 6 of each kit (20 / 3 rounded
    // down) and 2 of each body and ragdoll.
    const int32_t npcs = int32_t(Kinds().size()) * kWarmCopies;
    pool->InitPoolingPrefab(engine::Templates::Get(kWalkerBrain).Get(), npcs);
    pool->InitPoolingPrefab(engine::Templates::Get(kSmartBrain).Get(), npcs);
    for (const char* kit : {kFistsKit, kGangKit, kPoliceKit})
        pool->InitPoolingPrefab(engine::Templates::Get(kit).Get(), npcs / 3);
    for (const Kind& kind : Kinds()) {
        pool->InitPoolingPrefab(engine::Templates::Get(kind.name).Get(), kWarmCopies);
        pool->InitPoolingPrefab(NpcLooks::Ragdoll(*kind.look).Get(), kWarmCopies);
    }
}

Game::NPC::HumanoidNPC* NpcTemplates::Spawn(std::string_view templateName, const Vector3& position,
                                            const engine::Quaternion& rotation) {
    RegisterTemplates();
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    // Checks that the name is registered before asking for the template, so an unknown name ends
    // in the logged error and a null result. Callers must be ready for null.
    GameObject* original = engine::Templates::IsRegistered(templateName) ? engine::Templates::Get(templateName).Get()
                                                                         : nullptr;
    auto* prefab = original ? original->GetComponent<Game::NPC::HumanoidNPC>() : nullptr;
    if (!pool || !prefab) {
        engine::Log::Error("No NPC '" + std::string(templateName) + "' to place");
        return nullptr;
    }
    return pool->GetFromPool<Game::NPC::HumanoidNPC>(prefab, position, rotation);
}

// Works out who stands where from two named scene objects. If one is missing, only its people are
// left out, so the list may be empty.
std::vector<NpcTemplates::Placement> NpcTemplates::ScenePlacements() {
    std::vector<Placement> out;
    if (const GameObject* start = GameObject::Find("PlayerStart")) {
        const engine::Transform* t = start->GetTransform();
        const Vector3 p = t->Position();
        const Vector3 ahead = t->Forward();
        using M = CityMetrics;
        // On the sidewalk across the street, walking down it (out of the way of the hero's
        // first steps and shots).
        const auto& civilians = Names(NpcGroup::Civilian);
        // Each walker has a different look, so with fewer looks than kStreetCivilians there are
        // simply fewer walkers.
        const size_t walkers = std::min<size_t>(civilians.size(), kStreetCivilians);
        // The start lies one sidewalk offset to the right of the street's centre line, so two
        // offsets to the left reach the opposite sidewalk.
        const Vector3 across = p - t->Right() * (2 * M::kSidewalkOffset);
        for (size_t i = 0; i < walkers; ++i) {
            // Staggers the walkers: number 0 is 0.7 to the left at the start's level, number 1 is
            // 0.7 to the right and 3 ahead, number 2 is left again and 6 ahead.
            const float side = i % 2 ? 0.7f : -0.7f;
            const Vector3 at = across + ahead * (3.0f * float(i)) + t->Right() * side;
            // Each one heads for a point 30 ahead of its own place, not a common one, so their
            // paths stay parallel.
            out.push_back({civilians[i], at, t->Rotation(), true, at + ahead * 30.0f});
        }
        // The start is beside a junction: the gang hangs about the corner across it.
        const Vector3 junction = p - t->Right() * M::kSidewalkOffset - ahead * (M::kRoadHalfWidth + 12.0f);
        const Vector3 corner = junction - t->Right() * M::kSidewalkOffset - ahead * M::kSidewalkOffset;
        const auto& gang = Names(NpcGroup::Gang);
        // Offsets along the world's axes: unlike the walkers' spacing, they do not turn with the
        // start's rotation.
        const Vector3 spots[] = {{0, 0, 0}, {1.4f, 0, 0.6f}, {-0.4f, 0, 1.5f}};
        for (size_t i = 0; i < std::size(spots); ++i) {
            const Vector3 at = corner + spots[i];
            // The gang looks towards the start. The height difference is zeroed so that they turn
            // but do not tilt. The index wraps, so with two looks the three spots would take 0, 1
            // and 0.
            out.push_back({gang[i % gang.size()], at,
                           engine::Quaternion::LookRotation(Vector3(p.x - at.x, 0, p.z - at.z)), false, at});
        }
    }
    if (const GameObject* station = GameObject::Find("PoliceRessurectPoint")) {
        const engine::Transform* t = station->GetTransform();
        const auto& police = Names(NpcGroup::Police);
        // One officer 1.5 to either side of the station's point, facing the way it faces. They do
        // not walk, so the zero walk target given below is not read.
        const float sides[] = {-1.5f, 1.5f};
        for (size_t i = 0; i < std::size(sides); ++i)
            out.push_back({police[i % police.size()], t->Position() + t->Right() * sides[i], t->Rotation(), false,
                           Vector3::Zero()});
    }
    return out;
}

Game::NPC::HumanoidNPC* NpcTemplates::Place(const Placement& placement) {
    // Spawned 0.05 above the given point, so that the body does not start out level with the
    // ground.
    Game::NPC::HumanoidNPC* npc = Spawn(placement.templateName, placement.position + Vector3(0, 0.05f, 0),
                                        placement.rotation);
    // Only the calm walker takes a walk target. If another controller is in charge, or none, the
    // cast gives null and the NPC is placed without one.
    if (npc && placement.walks)
        if (auto* walker = dynamic_cast<Game::NPC::SimpleHumanoidController*>(npc->CurrentController()))
            walker->SetMovePoint(placement.walkTo);
    return npc;
}

void NpcTemplates::AddToScene() {
    RegisterTemplates();
    GameObject::Create("StreetNpcs")->AddComponent<StreetNpcs>();
}

void StreetNpcs::Start() {
    // Warmed before the first spawn, so the people placed below can already come from the pools.
    NpcTemplates::WarmPools();
    // A spot is stored even when Place() gives null. Its handle is then empty, and SlowUpdate()
    // tries to fill it later.
    for (const NpcTemplates::Placement& p : NpcTemplates::ScenePlacements())
        spots.push_back({p, engine::Handle<Game::NPC::HumanoidNPC>(NpcTemplates::Place(p))});
}

void StreetNpcs::FixedUpdate() { slowUpdate.ProceedOnFixedUpdate(); }

void StreetNpcs::SlowUpdate() {
    // A spot whose NPC went back to the pool is filled again once it is in the active world
    // and the hero is not close enough to see it appear.
    auto* sectors = Game::GlobalComponent::SectorManager::Existing();
    const auto* players = Game::Character::PlayerManager::Instance();
    const Game::Character::HitEntity* hero = players ? players->Player.Get() : nullptr;
    // Without sectors or a hero neither condition for refilling can be checked, so the pass is
    // skipped and every spot stays as it is.
    if (!sectors || !hero) return;
    const Vector3 from = hero->GetTransform()->Position();
    const auto* pool = Game::GlobalComponent::PoolManager::Existing();
    for (Spot& spot : spots) {
        // A knocked-down NPC is switched off while its ragdoll lies, yet still holds its spot:
        // only one back in the pool has left it.
        const Game::NPC::HumanoidNPC* npc = spot.npc.Get();
        // An empty handle goes on to the refill checks. A living NPC counts as gone only if it
        // hangs under the pool's transform; with no pool manager it is taken to hold its spot
        // still.
        if (npc && !(pool && npc->GetTransform()->IsChildOf(pool->GetTransform()))) continue;
        // Measured from the hero to the spot, not to where the old NPC ended up, because the new
        // one appears at the spot.
        if (Vector3::Distance(from, spot.placement.position) < kHiddenDistance) continue;
        if (!sectors->IsInActiveSector(spot.placement.position)) continue;
        // Replaces the old handle, so the spot follows the new NPC from here on. If placing fails,
        // the handle is empty and the next pass tries again.
        spot.npc = engine::Handle<Game::NPC::HumanoidNPC>(NpcTemplates::Place(spot.placement));
    }
}

}  // namespace Content
