/*
 * Makes five more car kinds out of the city car, driven by one table of rows. RegisterTemplates
 * registers three builders per row: the wreck, the detailed model and the drivable car. Each
 * starts from the city car's own builders, then adds the fittings, stretches the model and sets
 * the numbers that follow from the new shape. Fitting meshes are made by Build, kept per fitting
 * in Meshes, and hung on a model by Fit, either on the door hinges or on the closed parked body.
 * Park registers the templates if needed and takes a car from the pool.
 */
#include "content/vehicles/CarKinds.h"

#include <memory>

#include "content/animation/CarDoorClips.h"
#include "content/city/CityMaterials.h"
#include "content/city/MeshBuilder.h"
#include "content/effects/VehicleSmokeContent.h"
#include "content/vehicles/CarModel.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/DestroyedCar.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleStatus.h"

namespace Content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Vector3;
using Game::Vehicle::VehicleList;
using Game::Vehicle::VehicleSize;
using Fitting = CarKinds::Fitting;
using Kind = CarKinds::Kind;

// Submeshes of a fitting mesh.
enum Slot : int32_t { Paint = 0, Trim, White, Navy, RedPaint, RedLamp, BlueLamp, SignLamp, kSlotCount };

constexpr float kFrontZ = CarModel::kLength * 0.5f;
// The flank of the city car between its wheel arches, and its roof.
constexpr float kFlankX = CarModel::kWidth * 0.5f;
// The roof height the sign and the light bar stand on. Kind::Height adds to it as well, so moving
// it moves both the fittings and the reported height.
constexpr float kRoofY = 1.42f;

// The lamp glows in its own colour at 0.8 strength; the keyword has to be on for the emission
// colour to count.
std::shared_ptr<Material> Lamp(const char* name, const Color& c) {
    auto m = CityMaterials::Plain(name, c, 0.7f);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", c * 0.8f);
    return m;
}

// One material per submesh, in the order of Slot: a new slot needs its entry at the same place in
// both. The list is built once, so the cars share these materials, and a change to one shows on
// all of them.
const std::vector<std::shared_ptr<Material>>& FittingSlots() {
    static const std::vector<std::shared_ptr<Material>> slots{
        CarModel::PrimerPaint(),
        CityMaterials::Plain("CarTrim", Color(0.06f, 0.06f, 0.065f), 0.35f),
        CityMaterials::Plain("CarLiveryWhite", Color(0.92f, 0.92f, 0.9f), 0.7f),
        CityMaterials::Plain("CarLiveryNavy", Color(0.05f, 0.08f, 0.3f), 0.7f),
        CityMaterials::Plain("CarLiveryRed", Color(0.8f, 0.05f, 0.05f), 0.7f),
        Lamp("CarBeaconRed", Color(1.0f, 0.08f, 0.05f)),
        Lamp("CarBeaconBlue", Color(0.1f, 0.3f, 1.0f)),
        Lamp("CarTaxiSign", Color(1.0f, 0.85f, 0.3f)),
    };
    return slots;
}

// The paint mark goes into the material's name after the colour, as it does for the city car's
// paints, so these can be told from other materials by name.
std::shared_ptr<Material> PaintNamed(const std::string& colour, const Color& c) {
    return CityMaterials::Plain((std::string("CarPaint") + colour + " " + std::string(CarModel::kPaintMark)).c_str(), c,
                                0.75f);
}

// Each list of paints is made on the first call for its kind and kept; the caller gets a copy of
// the pointers, not new materials. A list value without a case of its own gets the sports car's
// colours, which is how Arancione finds them.
std::vector<std::shared_ptr<Material>> Paints(VehicleList list) {
    switch (list) {
        case VehicleList::Van: {
            static const std::vector<std::shared_ptr<Material>> p{PaintNamed("VanWhite", Color(0.86f, 0.86f, 0.84f)),
                                                                  PaintNamed("VanGrey", Color(0.45f, 0.47f, 0.5f)),
                                                                  PaintNamed("VanBlue", Color(0.12f, 0.2f, 0.45f)),
                                                                  PaintNamed("VanBrown", Color(0.4f, 0.26f, 0.14f))};
            return p;
        }
        case VehicleList::Taxi: {
            static const std::vector<std::shared_ptr<Material>> p{PaintNamed("TaxiYellow", Color(0.95f, 0.72f, 0.05f))};
            return p;
        }
        case VehicleList::Ambulance: {
            static const std::vector<std::shared_ptr<Material>> p{PaintNamed("AmbulanceWhite", Color(0.93f, 0.93f, 0.9f))};
            return p;
        }
        case VehicleList::Police: {
            static const std::vector<std::shared_ptr<Material>> p{PaintNamed("PoliceWhite", Color(0.9f, 0.9f, 0.9f))};
            return p;
        }
        default: {
            static const std::vector<std::shared_ptr<Material>> p{PaintNamed("SportRed", Color(0.8f, 0.03f, 0.03f)),
                                                                  PaintNamed("SportBlack", Color(0.08f, 0.08f, 0.09f)),
                                                                  PaintNamed("SportLime", Color(0.45f, 0.8f, 0.05f)),
                                                                  PaintNamed("SportSilver", Color(0.66f, 0.68f, 0.7f))};
            return p;
        }
    }
}

void Cube(MeshBuilder& mb, int32_t sub, const Vector3& mn, const Vector3& mx) { mb.Box(sub, mn, mx, 1.0f, false); }

// A strip along both flanks from z0 to z1, a hair proud of the paint.
void Flank(MeshBuilder& mb, int32_t sub, float y0, float y1, float z0, float z1, float x = kFlankX) {
    // Each strip reaches 8 mm out of the flank and 10 mm into it, so it never lies level with the
    // paint: for x = 0.9 the right one runs from 0.89 to 0.908.
    Cube(mb, sub, {-x - 0.008f, y0, z0}, {-x + 0.01f, y1, z1});
    Cube(mb, sub, {x - 0.01f, y0, z0}, {x + 0.008f, y1, z1});
}

// The fittings on the body; door parts go separately, in each door's hinge space.
struct FittingMeshes {
    // A pointer stays null when the fitting has no part there, and Fit then draws nothing for it.
    std::shared_ptr<engine::Mesh> body, leftDoor, rightDoor;
};

// Door strips in body space moved into the hinge's space.
void DoorFlank(MeshBuilder& left, MeshBuilder& right, int32_t sub, float y0, float y1) {
    // The hinge is at z = 0 and the door runs back from it, so z is negative here. Both ends stop
    // 2 cm short of the door's edges, leaving the seams bare.
    const float z0 = CarModel::kDoorRearZ - CarModel::kDoorFrontZ + 0.02f, z1 = -0.02f;
    Cube(left, sub, {-0.008f, y0, z0}, {0.01f, y1, z1});
    Cube(right, sub, {-0.01f, y0, z0}, {0.008f, y1, z1});
}

// Two rows of squares from y = 0.64 to 0.78. The colour flips with each step along z and between
// the rows, and each call starts with white at the lower rear corner.
void Checkers(MeshBuilder& mb, float z0, float z1, float x) {
    constexpr float kCheck = 0.07f;
    int32_t k = 0;
    // Only whole squares are laid: a run of 0.5 takes 7 of them (0.49) and leaves the last 0.01
    // bare. The small tolerance keeps a last square that fits exactly from being lost to rounding
    // in z.
    for (float z = z0; z + kCheck <= z1 + 1e-4f; z += kCheck, ++k)
        for (int32_t row = 0; row < 2; ++row) {
            const float y = 0.64f + kCheck * float(row);
            Flank(mb, (k + row) % 2 ? Trim : White, y, y + kCheck, z, z + kCheck, x);
        }
}

// Returns the parts fixed to the body and adds door parts to left and right, which only the taxi
// and the police car use. Measures are those of the unstretched city car; the caller scales the
// model later.
MeshBuilder Build(Fitting f, MeshBuilder& left, MeshBuilder& right) {
    MeshBuilder mb(kSlotCount);
    const float rearZ = -kFrontZ, doorFront = CarModel::kDoorFrontZ, doorRear = CarModel::kDoorRearZ;
    switch (f) {
        case Fitting::HighRoof:
            // The load box over the back, taller than the cab, with a rubbing strip and the rear door seam.
            Cube(mb, Paint, {-0.84f, 0.86f, rearZ + 0.02f}, {0.84f, 2.0f, 0.06f});
            Cube(mb, Trim, {-0.01f, 0.9f, rearZ + 0.01f}, {0.01f, 1.96f, rearZ + 0.03f});
            Flank(mb, Trim, 0.86f, 0.9f, rearZ + 0.05f, 0.05f, 0.842f);
            break;
        case Fitting::Spoiler:
            Cube(mb, Trim, {-0.8f, 1.0f, rearZ + 0.06f}, {0.8f, 1.04f, rearZ + 0.3f});
            // The values are the posts' left edges, so the posts span -0.55 to -0.5 and 0.5 to
            // 0.55 and stand evenly about the middle.
            for (float x : {-0.55f, 0.5f}) Cube(mb, Trim, {x, 0.8f, rearZ + 0.14f}, {x + 0.05f, 1.0f, rearZ + 0.2f});
            // Side skirts low between the arches.
            Flank(mb, Trim, 0.26f, 0.34f, -0.86f, 0.88f, kFlankX + 0.01f);
            break;
        case Fitting::TaxiSign:
            Cube(mb, Trim, {-0.34f, kRoofY - 0.02f, -0.6f}, {0.34f, kRoofY + 0.03f, -0.3f});
            Cube(mb, SignLamp, {-0.3f, kRoofY + 0.03f, -0.56f}, {0.3f, kRoofY + 0.2f, -0.34f});
            // The checker band is cut at the doors: one run ahead of them, one behind, and one in
            // each door's own space, so the door squares can swing with the door.
            Checkers(mb, doorFront + 0.02f, 1.72f, kFlankX);
            Checkers(mb, -1.62f, doorRear - 0.02f, kFlankX);
            // With x = 0 the two strips of Flank nearly coincide at the hinge plane, so the same
            // call serves the left and the right door.
            Checkers(left, doorRear - doorFront + 0.03f, -0.03f, 0.0f);
            Checkers(right, doorRear - doorFront + 0.03f, -0.03f, 0.0f);
            break;
        case Fitting::AmbulanceBox: {
            // The patient box behind the cab: white, a red band round it, red crosses, beacons on top.
            const float top = 2.1f, boxFront = 0.12f;
            // The lamps stand 0.12 above this box, which gives the 2.22 that Kind::Height returns;
            // change the two together.
            Cube(mb, Paint, {-0.9f, 0.34f, rearZ}, {0.9f, top, boxFront});
            Flank(mb, RedPaint, 0.95f, 1.1f, rearZ + 0.02f, boxFront - 0.02f, 0.9f);
            Cube(mb, RedPaint, {-0.88f, 0.95f, rearZ - 0.01f}, {0.88f, 1.1f, rearZ + 0.02f});
            for (float x : {-0.9f, 0.9f}) {
                // The cross sits 12 mm proud of the box side and 4 mm into it, mirrored by side:
                // -0.912 to -0.896 on the left, 0.896 to 0.912 on the right.
                const float x0 = x < 0 ? x - 0.012f : x - 0.004f, x1 = x < 0 ? x + 0.004f : x + 0.012f;
                // Upright and bar are both 0.56 long and 0.16 wide and share the centre y = 1.58,
                // z = -1.1. The rear cross below has the same size and height.
                Cube(mb, RedPaint, {x0, 1.3f, -1.18f}, {x1, 1.86f, -1.02f});
                Cube(mb, RedPaint, {x0, 1.5f, -1.38f}, {x1, 1.66f, -0.82f});
            }
            Cube(mb, RedPaint, {-0.08f, 1.3f, rearZ - 0.012f}, {0.08f, 1.86f, rearZ + 0.004f});
            Cube(mb, RedPaint, {-0.28f, 1.5f, rearZ - 0.012f}, {0.28f, 1.66f, rearZ + 0.004f});
            Cube(mb, RedLamp, {-0.86f, top, boxFront - 0.2f}, {-0.6f, top + 0.12f, boxFront - 0.04f});
            Cube(mb, BlueLamp, {-0.13f, top, boxFront - 0.2f}, {0.13f, top + 0.12f, boxFront - 0.04f});
            Cube(mb, RedLamp, {0.6f, top, boxFront - 0.2f}, {0.86f, top + 0.12f, boxFront - 0.04f});
            Flank(mb, RedPaint, 0.62f, 0.72f, boxFront, 1.75f);
            break;
        }
        case Fitting::PoliceBar:
            // The light bar across the roof, red on the driver's side and blue on the other.
            Cube(mb, Trim, {-0.6f, kRoofY - 0.02f, -0.42f}, {0.6f, kRoofY + 0.04f, -0.2f});
            Cube(mb, RedLamp, {-0.58f, kRoofY + 0.04f, -0.4f}, {-0.03f, kRoofY + 0.15f, -0.22f});
            Cube(mb, BlueLamp, {0.03f, kRoofY + 0.04f, -0.4f}, {0.58f, kRoofY + 0.15f, -0.22f});
            // The livery: dark doors and a dark bonnet band; the rest in the white paint.
            Flank(mb, Navy, 0.34f, 0.84f, doorRear - 0.5f, doorRear - 0.02f);
            Flank(mb, Navy, 0.34f, 0.84f, doorFront + 0.02f, doorFront + 0.5f);
            // Same height range as the two body strips above, so that the dark band runs on across
            // the closed door.
            DoorFlank(left, right, Navy, 0.34f, 0.84f);
            break;
        case Fitting::None:
            break;
    }
    return mb;
}

// The position is in the parent's own space, so the part follows the parent when it moves, swings
// or is stretched.
GameObject* Child(GameObject& parent, const char* name, const Vector3& local = Vector3::Zero()) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    go->GetTransform()->SetLocalPosition(local);
    return go;
}

// The materials go to the submeshes by index, so the list must be in the order the mesh was built
// with.
engine::MeshRenderer* Draw(GameObject& go, const std::shared_ptr<engine::Mesh>& mesh,
                           const std::vector<std::shared_ptr<Material>>& materials) {
    go.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* r = go.AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials(materials);
    return r;
}

// Reaches only the objects that already hang under root, so it has to run after the parts are
// added.
void SetLayer(GameObject& root, int32_t layer) {
    root.SetLayer(layer);
    const engine::Transform* t = root.GetTransform();
    for (int32_t i = 0; i < t->ChildCount(); ++i) SetLayer(*t->GetChild(i)->GetGameObject(), layer);
}

// Builds a fitting's meshes on first use and returns the same ones from then on, for cars and
// wrecks alike. The table ends at PoliceBar, which must stay the last Fitting: one added after it
// would index past the end.
const FittingMeshes& Meshes(Fitting f) {
    static std::vector<std::unique_ptr<FittingMeshes>> made(size_t(Fitting::PoliceBar) + 1);
    auto& m = made[size_t(f)];
    if (!m) {
        m = std::make_unique<FittingMeshes>();
        MeshBuilder left(kSlotCount), right(kSlotCount);
        const MeshBuilder body = Build(f, left, right);
        if (!body.Empty()) m->body = body.ToMesh("CarFittings");
        if (!left.Empty()) m->leftDoor = left.ToMesh("CarLeftDoorFittings");
        if (!right.Empty()) m->rightDoor = right.ToMesh("CarRightDoorFittings");
    }
    return *m;
}

// The fittings on a model object (unstretched model space); the renderers that carry the paint.
std::vector<engine::MeshRenderer*> Fit(GameObject& model, Fitting f, const std::vector<std::shared_ptr<Material>>& slots,
                                       bool withDoors) {
    // Collects the new renderers so that the caller can list them with the body's own; their first
    // submesh is body paint.
    std::vector<engine::MeshRenderer*> painted;
    const FittingMeshes& m = Meshes(f);
    if (m.body) painted.push_back(Draw(*Child(model, "Fittings"), m.body, slots));
    const std::pair<const char*, const std::shared_ptr<engine::Mesh>*> doors[] = {
        {CarDoorClips::kLeftDoor, &m.leftDoor}, {CarDoorClips::kRightDoor, &m.rightDoor}};
    for (const auto& [name, mesh] : doors) {
        if (!*mesh) continue;
        if (withDoors) {
            // The detailed model has real hinges, found by name; a strip hung under one opens with
            // the door. A model without that hinge simply goes without the strip.
            engine::Transform* hinge = model.GetTransform()->Find(name);
            if (hinge) painted.push_back(Draw(*Child(*hinge->GetGameObject(), "Fittings"), *mesh, slots));
            continue;
        }
        // The parked body's doors are part of it: the strip sits where the closed door does.
        const float side = name == std::string_view(CarDoorClips::kLeftDoor) ? -1.0f : 1.0f;
        // This is the offset BuildDetailed gives the hinge, so one door mesh fits both the moving
        // door and the closed one.
        painted.push_back(Draw(*Child(model, "DoorFittings", {side * kFlankX, 0, CarModel::kDoorFrontZ}), *mesh, slots));
    }
    return painted;
}

// Scales the model object itself, so its body, doors and fittings widen and sink together while
// objects outside it keep their size.
void Stretch(GameObject& model, const Vector3& stretch) { model.GetTransform()->SetLocalScale(stretch); }

// The seat lowers with a lowered roof.
float SeatDrop(const Kind& kind) { return 0.62f * (1.0f - kind.stretch.y); }

// An empty handle is passed over. The drop is taken off the present height, so a second call would
// lower the skeleton again.
void Lower(const engine::Handle<GameObject>& skeleton, float drop) {
    if (GameObject* s = skeleton.Get()) s->GetTransform()->SetLocalPosition(s->GetTransform()->LocalPosition() - Vector3(0, drop, 0));
}

// Makes the detailed model of a kind: the city car's first, then the fittings, the stretch, the
// seat height and the outer measures. The fittings have to be in place before SetLayer at the end.
void BuildSpecific(GameObject& root, const Kind& kind) {
    CarTemplates::BuildCarSpecificInto(root);
    auto* data = root.GetComponent<Game::Vehicle::CarSpecific>();
    data->Name = kind.list;
    // Counts on the city car's builder having made a child of this name; it is used without a
    // check.
    GameObject* model = root.GetTransform()->Find(CarDoorClips::kModel)->GetGameObject();
    for (engine::MeshRenderer* r : Fit(*model, kind.fitting, FittingSlots(), true)) data->BodyRenderers.emplace_back(r);
    Stretch(*model, kind.stretch);
    // The sports car, at 0.86 of the height, drops by 0.62 * 0.14 = 0.087; the kinds with a height
    // stretch of 1 do not drop.
    const float drop = SeatDrop(kind);
    for (const auto* s : {&data->Skeleton, &data->SkeletonDead, &data->PlayerOnlySkeleton}) Lower(*s, drop);
    data->PlayerDriverStatusPosition = data->PlayerDriverStatusPosition - Vector3(0, drop, 0);
    // Copied after the lowering above, so both positions end up at the same height.
    data->DriverStatusPosition = data->PlayerDriverStatusPosition;
    data->MaxHeight = kind.Height();
    data->MaxWidth = CarModel::kWidth * kind.stretch.x;
    // Keeps the arrow 0.8 above the highest part, whether that is the roof or a fitting on it.
    data->ArrowPosOffset = Vector3(0, kind.Height() + 0.8f, 0);
    SetLayer(root, Game::GameLayers::BigDynamic);
}

void ScaleBox(engine::BoxCollider& box, const Vector3& stretch, float top) {
    Vector3 c = box.Center(), s = box.Size();
    const float y0 = c.y - s.y * 0.5f, y1 = std::max(c.y + s.y * 0.5f, top);
    box.SetCenter({c.x * stretch.x, (y0 + y1) * 0.5f, c.z});
    box.SetSize({s.x * stretch.x, y1 - y0, s.z});
}

// Makes the drivable car of a kind: the city car is built with the name of the kind's detailed
// template, then its size, speed, paints, springs, parked model, colliders, health and smoke are
// set anew.
void BuildKindCar(GameObject& root, const Kind& kind) {
    CarTemplates::BuildCarInto(root, kind.Specific());
    auto* car = root.GetComponent<Game::Vehicle::DrivableCar>();
    car->carSize = kind.size;
    car->MaxSpeed = kind.maxSpeed;
    car->BodyMaterials = Paints(kind.list);
    root.GetComponent<engine::Rigidbody>()->SetMass(kind.mass);
    // Springs as stiff for the weight as the city car's: it rests as high on them.
    const float load = kind.mass / CarTemplates::kMass;
    // Spring and damper grow with the mass while the target stays: twice the mass gets twice the
    // stiffness, so the wheels sink in equally far.
    for (engine::WheelCollider* w : car->Wheels->GetComponentsInChildren<engine::WheelCollider>(true))
        w->SetSuspensionSpring({CarTemplates::kSpring * load, CarTemplates::kDamper * load, CarTemplates::kSpringTarget});
    GameObject* simple = car->SimpleModel.Get();
    // The parked model is one closed mesh without hinges, hence the door strips placed straight on
    // it.
    for (engine::MeshRenderer* r : Fit(*simple, kind.fitting, FittingSlots(), false)) car->BodyRenderers.emplace_back(r);
    Stretch(*simple, kind.stretch);
    // The body and the cabin box grow with the body; the cabin box reaches the top of a tall body.
    GameObject* body = root.GetTransform()->Find("Body")->GetGameObject();
    auto boxes = body->GetComponents<engine::BoxCollider>();
    // Goes by the order of the colliders on Body: the first only widens, and the others are raised
    // to the kind's full height. Putting another box in front would raise the wrong one.
    for (size_t i = 0; i < boxes.size(); ++i) ScaleBox(*boxes[i], kind.stretch, i == 0 ? 0 : kind.Height());
    auto* status = body->GetComponent<Game::Vehicle::VehicleStatus>();
    status->Health.Setup(kind.health, kind.health);
    // Fetched by name, so the wreck and smoke templates must be registered by the time this runs;
    // RegisterTemplates sees to them before it registers the car.
    status->DestroyReplace = engine::Templates::Get(kind.Wreck());
    status->Explosion = engine::Templates::Get(VehicleSmokeContent::kCarExplosion);
    using Level = Game::Vehicle::VehicleStatus::SmokeState;
    status->CarSmokes = {{Level::Low, engine::Templates::Get(VehicleSmokeContent::kLowSmoke)},
                         {Level::Medium, engine::Templates::Get(VehicleSmokeContent::kMediumSmoke)},
                         {Level::Critical, engine::Templates::Get(VehicleSmokeContent::kFlames)}};
    SetLayer(root, Game::GameLayers::BigDynamic);
}

// One soot material shared by all wrecks, repeated once for each submesh.
std::vector<std::shared_ptr<Material>> Charred(size_t count) {
    static const std::shared_ptr<Material> soot = CityMaterials::Plain("CarCharred", Color(0.07f, 0.065f, 0.06f), 0.05f);
    return std::vector<std::shared_ptr<Material>>(count, soot);
}

// Keeps the number of materials on each renderer, so that every submesh is still drawn, only
// black. The meshes stay shared with the intact cars, since just the renderers' lists change.
void Char(GameObject& go) {
    if (auto* r = go.GetComponent<engine::MeshRenderer>()) r->SetSharedMaterials(Charred(r->SharedMaterials().size()));
    const engine::Transform* t = go.GetTransform();
    for (int32_t i = 0; i < t->ChildCount(); ++i) Char(*t->GetChild(i)->GetGameObject());
}

// Makes the burnt-out car. The order matters: fittings go on first so that they are charred with
// the body, and the body's layer is set before the wheels exist, because they get a layer of their
// own.
void BuildWreck(GameObject& root, const Kind& kind) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(kind.mass);
    const CarModel::Detailed model = CarModel::BuildDetailed(root);
    Fit(*model.model, kind.fitting, FittingSlots(), true);
    Char(*model.model);
    Stretch(*model.model, kind.stretch);
    auto* box = root.AddComponent<engine::BoxCollider>();
    // One box from 0.26 above the ground to the top of the kind: for the van, 2.0 high, the centre
    // is at 1.13 and the height is 1.74.
    box->SetCenter({0, (0.26f + kind.Height()) * 0.5f, 0});
    box->SetSize({CarModel::kWidth * kind.stretch.x, kind.Height() - 0.26f, CarModel::kLength});
    SetLayer(root, Game::GameLayers::BigDynamic);
    // The wheels come off: each a body of its own, bouncing away from the blast.
    GameObject* sides[] = {Child(root, CarKinds::kLeftWheels), Child(root, CarKinds::kRightWheels)};
    auto* wreck = root.AddComponent<Game::Vehicle::DestroyedCar>();
    // The wheels hang under root and not under the model, so they keep their round shape when the
    // body is stretched.
    for (const CarModel::WheelSpot& spot : CarModel::Wheels()) {
        GameObject* wheel = Child(*sides[spot.left ? 0 : 1], spot.name, spot.center);
        auto* rb = wheel->AddComponent<engine::Rigidbody>();
        rb->SetMass(20);
        (spot.left ? wreck->LeftWheels : wreck->RightWheels).emplace_back(rb);
        // A sphere of the tyre's radius lets the loose wheel roll whichever way it is thrown.
        wheel->AddComponent<engine::SphereCollider>()->SetRadius(CarModel::kWheelRadius);
        CarModel::BuildWheel(*wheel);
        Char(*wheel);
        SetLayer(*wheel, Game::GameLayers::SmallDynamic);
    }
}

}  // namespace

// The figures repeat the tops drawn in Build, so a change there belongs here too: the taxi comes
// to 1.42 + 0.2 = 1.62 and the police car to 1.57. The four fitting heights leave out stretch.y,
// which holds only while those kinds keep it at 1; the sports car's spoiler lies below its roof,
// so the stretched body height is used.
float CarKinds::Kind::Height() const {
    switch (fitting) {
        case Fitting::HighRoof: return 2.0f;
        case Fitting::AmbulanceBox: return 2.22f;
        case Fitting::TaxiSign: return kRoofY + 0.2f;
        case Fitting::PoliceBar: return kRoofY + 0.15f;
        default: return CarModel::kHeight * stretch.y;
    }
}

// The numbers at the end of a row are mass, health and top speed. The table lives as long as the
// program and must not grow after it is made, because the template builders and Find point into
// it.
const std::vector<CarKinds::Kind>& CarKinds::All() {
    static const std::vector<Kind> kinds{
        {"Van", VehicleList::Van, VehicleSize::Big, Fitting::HighRoof, {1.04f, 1.0f, 1.0f}, 2100, 900, 100},
        {"SportsCar", VehicleList::Arancione, VehicleSize::Low, Fitting::Spoiler, {1.06f, 0.86f, 1.0f}, 1150, 600, 180},
        {"Taxi", VehicleList::Taxi, VehicleSize::Normal, Fitting::TaxiSign, {1.0f, 1.0f, 1.0f}, 1250, 700, 120},
        {"Ambulance", VehicleList::Ambulance, VehicleSize::Big, Fitting::AmbulanceBox, {1.04f, 1.0f, 1.0f}, 2500, 1000, 110},
        {"PoliceCar", VehicleList::Police, VehicleSize::Normal, Fitting::PoliceBar, {1.0f, 1.0f, 1.0f}, 1300, 900, 150},
    };
    return kinds;
}

// Gives null when no row has this list value. Otherwise the pointer stays good for the whole run.
const CarKinds::Kind* CarKinds::Find(VehicleList list) {
    for (const Kind& k : All())
        if (k.list == list) return &k;
    return nullptr;
}

void CarKinds::RegisterTemplates() {
    CarTemplates::RegisterTemplates();
    VehicleSmokeContent::RegisterTemplates();
    for (const Kind& kind : All()) {
        // The car is registered last of the three, so finding it means that the wreck and the
        // detailed model are there too, and a repeated call passes over the kind.
        if (engine::Templates::IsRegistered(kind.Car())) continue;
        // The builders hold a reference to the row instead of a copy, which works because the row
        // sits in the static table of All.
        engine::Templates::Register(kind.Wreck(), [&kind](GameObject& root) { BuildWreck(root, kind); });
        engine::Templates::Register(kind.Specific(), [&kind](GameObject& root) { BuildSpecific(root, kind); });
        engine::Templates::Register(kind.Car(), [&kind](GameObject& root) { BuildKindCar(root, kind); });
    }
}

// Can be called without any setup of the templates. It logs and returns null when there is no pool
// yet or the template has no DrivableCar, so the caller has to check.
Game::Vehicle::DrivableCar* CarKinds::Park(const Kind& kind, const Vector3& at, float yaw) {
    RegisterTemplates();
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    GameObject* prefab = engine::Templates::Get(kind.Car()).Get();
    auto* car = prefab ? prefab->GetComponent<Game::Vehicle::DrivableCar>() : nullptr;
    if (!pool || !car) {
        engine::Log::Errorf("No {} to park", kind.name);
        return nullptr;
    }
    // Set down 2 cm above the given point, so the car does not start out inside the ground.
    return pool->GetFromPool<Game::Vehicle::DrivableCar>(car, at + Vector3(0, 0.02f, 0), engine::Quaternion::Euler(0, yaw, 0));
}

}  // namespace Content
