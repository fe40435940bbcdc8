/*
 * Turns a finished layout into game objects, one part of the city at a time. The parts read the
 * shared, read-only layout, and those that make objects open a group under the root and fill it
 * through a few common helpers, which also keep the statistics. The mesher classes supply geometry
 * relative to an origin chosen here, while colliders are added separately in the object's own
 * space, so both have to be offset by the same point. No part looks up another's objects, so each
 * can run alone.
 */
#include "content/city/CityBuilder.h"

#include <cmath>
#include <map>
#include <string>

#include "content/city/BuildingMesher.h"
#include "content/city/CityMetrics.h"
#include "content/city/CityNavMesh.h"
#include "content/city/LotPlanner.h"
#include "content/city/PropMeshes.h"
#include "content/city/StreetMesher.h"
#include "content/city/SubwayMesher.h"
#include "content/city/TerrainMesher.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameLayers.h"
#include "game/player/DontGoTrowBuilding.h"

namespace Content {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using L = Game::GameLayers;
using M = CityMetrics;

std::string Num(int32_t n) { return std::to_string(n); }

}  // namespace

// The layout must not be null, as the parts dereference it without a check.
CityBuilder::CityBuilder(std::shared_ptr<const CityLayout> layout)
    : layout_(std::move(layout)), materials_(std::make_unique<CityMaterials>()) {}

GameObject* CityBuilder::Root() const { return root_.Get(); }

// Creates an object and counts it. The position is in world space even when a parent is given: the
// object is attached first and then placed, so a caller that wants a local position sets it
// afterwards, as the signal lamps do.
GameObject* CityBuilder::Make(const std::string& name, GameObject* parent, int32_t layer, const Vector3& position) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
    go->GetTransform()->SetPosition(position);
    ++stats_.objects;
    return go;
}

// Makes the root on demand, so a part can be built without calling BuildRoot first. Each call adds
// a new group, so running a part twice leaves two sets of objects.
GameObject* CityBuilder::Group(const char* name) {
    if (!Root()) BuildRoot();
    return Make(name, Root(), L::Default, Vector3::Zero());
}

void CityBuilder::AddMesh(GameObject* go, std::shared_ptr<engine::Mesh> mesh,
                          std::vector<std::shared_ptr<engine::Material>> materials, bool castShadows) {
    // An empty mesh leaves the object without a filter and a renderer, but the object itself stays
    // and can still carry colliders and children.
    if (!mesh || mesh->VertexCount() == 0) return;
    stats_.triangles += mesh->IndexCount() / 3;
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials(std::move(materials));
    r->SetCastShadows(castShadows);
}

// Centre and size are in the object's own space. Callers holding world coordinates subtract the
// object's position, which is enough only while that object is unrotated.
void CityBuilder::AddBox(GameObject* go, const Vector3& center, const Vector3& size, bool trigger) {
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->SetCenter(center);
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    ++stats_.colliders;
}

void CityBuilder::AddShape(GameObject* go, const PropShape& s) {
    if (s.type == PropShape::Type::Box) {
        AddBox(go, s.center, s.size);
        return;
    }
    auto* c = go->AddComponent<engine::CapsuleCollider>();
    c->SetCenter(s.center);
    c->SetRadius(s.radius);
    c->SetHeight(s.height);
    ++stats_.colliders;
}

void CityBuilder::BuildRoot() {
    if (Root()) return;
    GameObject* root = GameObject::Create("City");
    ++stats_.objects;
    root_ = root->GetHandle();
}

void CityBuilder::BuildGround() {
    const CityLayout& Lay = *layout_;
    const auto& ground = materials_->Ground();

    GameObject* streets = Group("Streets");
    for (const RoadPiece& p : Lay.roadPieces) {
        const Vector3 at = p.rect.Center(0.0f);
        GameObject* go = Make((p.junction ? "Junction_" : "Road_") + Num(p.index), streets, L::Terrain, at);
        AddMesh(go, StreetMesher::RoadPiece(p, Lay, at).ToMesh(go->Name()), ground, false);
        // The box is one metre thick and centred half a metre down, so its top lies at height 0,
        // level with the object's origin.
        AddBox(go, {0, -0.5f, 0}, {p.rect.Width(), 1.0f, p.rect.Depth()});
    }

    // Slabs of the raised ground: a box per piece left after cutting out the holes.
    auto slab = [&](GameObject* go, const GroundPlatform& p, const Vector3& at) {
        // A subway stairwell is a hole in its block's platform, and one box over the whole
        // rectangle would close it. The pieces are in world coordinates, hence the subtraction of
        // the origin.
        for (const GroundRect& part : Subtract(p.rect, p.holes)) {
            const float h = p.topY - p.bottomY;
            AddBox(go, Vector3(part.CenterX(), p.bottomY + h * 0.5f, part.CenterZ()) - at, {part.Width(), h, part.Depth()});
        }
    };
    auto walls = [&](GameObject* parent, const GroundPlatform& p, const char* name) {
        const std::vector<SolidBox> solids = StreetMesher::WallSolids(p, Lay);
        if (solids.empty()) return;
        GameObject* w = Make(name, parent, L::Walls, parent->GetTransform()->Position());
        for (const SolidBox& s : solids) AddBox(w, s.Center() - w->GetTransform()->Position(), s.Size());
    };

    GameObject* blocks = Group("Blocks");
    int32_t borders = 0, piers = 0;
    for (const GroundPlatform& p : Lay.platforms) {
        const Vector3 at = p.rect.Center(0.0f);
        switch (p.kind) {
            case PlatformKind::Block: {
                int32_t block = -1;
                // A platform doesn't store its block, so the block is found by equal rectangles.
                // That works because the generator copies the block's rectangle unchanged;
                // adjusting only one of the two would break the match, and an unmatched platform
                // gets no object at all.
                for (int32_t b = 0; b < int32_t(Lay.blocks.size()); ++b)
                    if (Lay.blocks[size_t(b)].platform == p.rect) block = b;
                if (block < 0) break;
                const bool park = Lay.blocks[size_t(block)].kind == BlockKind::Park;
                GameObject* go = Make((park ? "Park_" : "Block_") + Num(block), blocks, L::Terrain, at);
                AddMesh(go, StreetMesher::Block(block, Lay, at).ToMesh(go->Name()), ground, false);
                slab(go, p, at);
                if (park) {
                    const Vector3 hillAt = Lay.hill.center;
                    GameObject* hill = Make("Hill", go, L::Terrain, hillAt);
                    const MeshBuilder mb = TerrainMesher::Hill(Lay.hill, hillAt);
                    AddMesh(hill, mb.ToMesh("Hill"), ground, true);
                    // The collider takes the same vertices and indices as the drawn hill, so what
                    // is seen and what is walked on agree.
                    auto* mc = hill->AddComponent<engine::MeshCollider>();
                    mc->SetMesh(mb.Vertices(), mb.AllIndices());
                    ++stats_.colliders;
                }
                break;
            }
            case PlatformKind::Border: {
                GameObject* go = Make("Border_" + Num(++borders), blocks, L::Terrain, at);
                AddMesh(go, StreetMesher::Border(p, Lay, at).ToMesh(go->Name()), ground, true);
                slab(go, p, at);
                walls(go, p, "BoundaryWall");
                break;
            }
            case PlatformKind::Quay: {
                GameObject* go = Make("Quay", blocks, L::Terrain, at);
                AddMesh(go, StreetMesher::Quay(p, at).ToMesh(go->Name()), ground, false);
                slab(go, p, at);
                walls(go, p, "QuayWall");
                break;
            }
            case PlatformKind::Pier: {
                GameObject* go = Make("Pier_" + Num(++piers), blocks, L::Terrain, at);
                AddMesh(go, StreetMesher::Pier(p, at).ToMesh(go->Name()), ground, true);
                slab(go, p, at);
                break;
            }
            case PlatformKind::Seabed: {
                GameObject* go = Make("Seabed", blocks, L::Terrain, at);
                slab(go, p, at);
                break;
            }
        }
    }

    GameObject* ramps = Group("Ramps");
    int32_t rampCount = 0;
    for (const Ramp& r : Lay.ramps) {
        GameObject* go = Make(r.slipway ? std::string("Slipway") : "Ramp_" + Num(++rampCount), ramps, L::Terrain, r.foot);
        const MeshBuilder mb = TerrainMesher::Ramp(r, r.foot);
        AddMesh(go, mb.ToMesh(go->Name()), ground, true);
        go->AddComponent<engine::MeshCollider>()->SetMesh(mb.Vertices(), mb.AllIndices());
        ++stats_.colliders;
    }

    // Water volumes: the object's origin marks the surface, the trigger fills the depth.
    GameObject* water = Group("Water");
    for (const WaterVolume& w : Lay.water) {
        GameObject* go = Make(w.name, water, L::Water, w.area.Center(w.surfaceY));
        // With a surface at -1 and a bottom at -5, the depth is 4 and the box centre sits 2 below
        // the origin, so the trigger spans exactly -5 to -1.
        const float depth = w.surfaceY - w.bottomY;
        AddBox(go, {0, -depth * 0.5f, 0}, {w.area.Width(), depth, w.area.Depth()}, true);
    }
    GameObject* sea = Make("Sea", water, L::Water, Vector3::Zero());
    AddMesh(sea, StreetMesher::Surroundings(Lay, Vector3::Zero()).ToMesh("Sea"), ground, false);

    GameObject* edge = Make("InvisibleWalls", Root(), L::Walls, Vector3::Zero());
    for (const GroundRect& r : Lay.boundaryWalls) {
        const float y0 = M::kSeabedY - 1.0f, y1 = 8.0f;
        AddBox(edge, r.Center((y0 + y1) * 0.5f), {r.Width(), y1 - y0, r.Depth()});
    }
    // Three flat colliders continue the ground 1000 m past the land: a northern strip that takes
    // in both corners, and western and eastern strips that begin at the water's edge. For a size
    // of 1000 the northern one covers x from -1500 to 1500 and z from 500 to 1500.
    const float half = Lay.size * 0.5f, far = 1000.0f;
    GameObject* outside = Make("Countryside", Root(), L::Terrain, Vector3::Zero());
    for (const GroundRect& r : {GroundRect{-half - far, half, half + far, half + far},
                                GroundRect{-half - far, Lay.waterEdgeZ, -half, half},
                                GroundRect{half, Lay.waterEdgeZ, half + far, half}})
        AddBox(outside, r.Center(M::kKerbHeight - 0.5f), {r.Width(), 1.0f, r.Depth()});
}

// A static trigger inside each mass, kept clear of the walls and the roof so that a body
// standing against them does not touch it: only one that got inside is sent back out.
void CityBuilder::AddInsideGuard(GameObject* go, const Building& b, const Vector3& at) {
    // The inset applies to each side, so a mass 10 m wide gets a 9 m trigger. A mass of 1 m or
    // less in any dimension gets none, as its box would have no volume.
    constexpr float kInset = 0.5f;
    bool any = false;
    for (const BuildingMass& m : b.masses) {
        const GroundRect& f = m.footprint;
        const Vector3 size(f.Width() - 2 * kInset, m.topY - m.baseY - 2 * kInset, f.Depth() - 2 * kInset);
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) continue;
        AddBox(go, f.Center((m.baseY + m.topY) * 0.5f) - at, size, true);
        any = true;
    }
    if (any) go->AddComponent<Game::Character::DontGoTrowBuilding>();
}

void CityBuilder::BuildBuildings() {
    const CityLayout& Lay = *layout_;
    GameObject* group = Group("Buildings");
    for (const Building& b : Lay.buildings) {
        // The object's origin is the base centre of the first mass, so a building without masses
        // has to be skipped before that is read.
        if (b.masses.empty()) continue;
        const Vector3 at = b.masses.front().footprint.Center(b.masses.front().baseY);
        GameObject* go = Make(b.name, group, L::ComplexStaticObject, at);
        AddMesh(go, BuildingMesher::Build(b, Lay, at).ToMesh(b.name), materials_->ForBuilding(b), true);
        for (const SolidBox& s : BuildingMesher::Solids(b)) AddBox(go, s.Center() - at, s.Size());
        AddInsideGuard(go, b, at);

        const char* sign = b.use == LotUse::PoliceStation ? "POLICE"
                           : b.use == LotUse::Hospital    ? "HOSPITAL"
                           : b.use == LotUse::Garage      ? "GARAGE"
                                                          : nullptr;
        // This ends the pass for ordinary buildings; anything meant for all of them belongs above
        // this line.
        if (!sign) continue;
        // Letters on the street face, above the door, reading from the street.
        const float rad = b.entranceYaw * 0.017453293f;
        const Vector3 out(std::sin(rad), 0, std::cos(rad));
        GameObject* text = Make("Sign", go, L::ComplexStaticObject, b.entrance + out * 0.35f + Vector3(0, 5.4f, 0));
        // The half turn points the text's forward axis into the building, the way a reader on the
        // street is looking.
        text->GetTransform()->SetRotation(Quaternion::Euler(0, b.entranceYaw + 180.0f, 0));
        auto* tm = text->AddComponent<engine::TextMesh>();
        tm->SetText(sign);
        tm->SetCharacterSize(1.5f);
        tm->SetAnchor(engine::TextAnchor::MiddleCenter);
        tm->SetAlignment(engine::TextAlignment::Center);
        tm->SetColor(engine::Color::White());
    }
}

void CityBuilder::BuildProps() {
    const CityLayout& Lay = *layout_;
    GameObject* group = Group("Props");
    // One mesh for each pair of kind and variant, made on first use and reused by later props of
    // the same pair.
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<engine::Mesh>> meshes;
    std::vector<int32_t> counts(kPropKindCount, 0);
    for (const CityProp& p : Lay.props) {
        // A variant outside the range becomes the nearest valid one: with three variants, 7
        // becomes 2 and -1 becomes 0. Each kind needs at least one variant, because std::clamp
        // requires a lower bound that doesn't exceed the upper.
        const int32_t variant = std::clamp(p.variant, 0, PropMeshes::VariantCount(p.kind) - 1);
        auto& mesh = meshes[{int32_t(p.kind), variant}];
        if (!mesh) mesh = PropMeshes::Mesh(p.kind, variant).ToMesh(PropKindName(p.kind));
        GameObject* go = Make(std::string(PropKindName(p.kind)) + "_" + Num(++counts[size_t(p.kind)]), group,
                              PropMeshes::Layer(p.kind), p.position);
        go->GetTransform()->SetRotation(Quaternion::Euler(0, p.yaw, 0));
        go->SetTag(std::string(PropMeshes::Tag(p.kind)));
        AddMesh(go, mesh, materials_->ForProp(PropMeshes::Materials(p.kind, variant)),
                p.kind == PropKind::Tree || p.kind == PropKind::Crane || p.kind == PropKind::Container);
        // Colliders depend on the kind alone, so all variants of a kind have to fit the same
        // shapes.
        for (const PropShape& s : PropMeshes::Colliders(p.kind)) AddShape(go, s);
    }
}

void CityBuilder::BuildTrafficLights() {
    const CityLayout& Lay = *layout_;
    GameObject* group = Group("Traffic Lights");
    const auto pole = PropMeshes::TrafficLightPole().ToMesh("TrafficLight");
    const auto lamp = PropMeshes::SignalLampMesh().ToMesh("SignalLamp");
    const auto poleMaterials = materials_->ForProp(PropMeshes::TrafficLightPoleMaterials());
    const std::vector<PropShape> poleShapes = PropMeshes::TrafficLightColliders();
    // Indexed by the arm's value, which is a bit: 1 north, 2 east, 4 south, 8 west. It must be a
    // single arm, as the table ends at 8. Junction 12 with arm 4 is named TrafficLight_12S.
    const char* armNames[] = {"", "N", "E", "", "S", "", "", "", "W"};
    for (const TrafficLightSite& t : Lay.network.trafficLights) {
        GameObject* go = Make("TrafficLight_" + Num(t.junction) + armNames[size_t(t.arm)], group, L::SimpleStaticObject,
                              t.polePosition);
        go->GetTransform()->SetRotation(Quaternion::Euler(0, t.yaw, 0));
        go->SetTag(std::string(Game::GameTags::CameraTransparent));
        AddMesh(go, pole, poleMaterials, true);
        for (const PropShape& s : poleShapes) AddShape(go, s);
        // Until a light runs its cycle it shows its starting colour; the blocker stands
        // across the incoming lanes while it is red.
        struct LampDef {
            const char* name;
            SignalLamp lamp;
            PropMaterial material;
        };
        const LampDef lamps[] = {{"Red", SignalLamp::Red, PropMaterial::SignalRed},
                                 {"Yellow", SignalLamp::Amber, PropMaterial::SignalAmber},
                                 {"Green", SignalLamp::Green, PropMaterial::SignalGreen}};
        for (const LampDef& d : lamps) {
            GameObject* l = Make(d.name, go, L::SimpleStaticObject, Vector3::Zero());
            // Make took a world position, so the real place is set here relative to the pole; the
            // identity local rotation lets the lamp follow the pole's yaw.
            l->GetTransform()->SetLocalPosition(PropMeshes::SignalLampPosition(d.lamp));
            l->GetTransform()->SetLocalRotation(Quaternion::Identity());
            AddMesh(l, lamp, {materials_->Prop(d.material)}, false);
            // All three lamps exist but only one is active, red or green by redFirst. The blocker
            // below uses the same flag, so the light and the barrier agree.
            l->SetActive(t.redFirst ? d.lamp == SignalLamp::Red : d.lamp == SignalLamp::Green);
        }
        GameObject* blocker = Make("Blocker", go, L::TrafficPseudoObstacles, t.stopLineCenter);
        blocker->GetTransform()->SetRotation(Quaternion::Euler(0, t.yaw, 0));
        AddBox(blocker, Vector3::Zero(), t.stopLineSize);
        blocker->SetActive(t.redFirst);
    }
}

void CityBuilder::BuildSubways() {
    const CityLayout& Lay = *layout_;
    GameObject* group = Group("Metro");
    for (const SubwayEntrance& e : Lay.subways) {
        GameObject* station = Make(e.name, group, L::Default, e.top);
        // The turn has to come before the children are made: EnterPoint is placed in world
        // coordinates and a later turn would swing it round. Local +z now runs down the stairs,
        // away from the street.
        station->GetTransform()->SetRotation(Quaternion::Euler(0, e.yaw, 0));
        // Entry volume over the lower half of the stairs and the landing.
        const float w = M::kStairwellWidth, len = M::kStairwellLength, d = M::kStairwellDepth;
        // In height the box reaches from the landing at -d to 1 m above the street: its centre is
        // -d/2 + 0.5 and its half height d/2 + 0.5. Along the stairs it covers 0.4 to 1.0 of the
        // length, so standing at the top step doesn't touch it.
        AddBox(station, {0, -d * 0.5f + 0.5f, len * 0.7f}, {w, d + 1.0f, len * 0.6f}, true);

        GameObject* stairs = Make("Stairs", station, L::Floor, e.top);
        stairs->GetTransform()->SetLocalRotation(Quaternion::Identity());
        AddMesh(stairs, SubwayMesher::Build(e).ToMesh(e.name), materials_->Subway(), true);
        // Collision uses a separate slope mesh in place of the drawn steps, so a body slides down
        // evenly and doesn't catch on their edges.
        const MeshBuilder slope = SubwayMesher::StairSlope(e);
        stairs->AddComponent<engine::MeshCollider>()->SetMesh(slope.Vertices(), slope.AllIndices());
        ++stats_.colliders;
        const SolidBox landing = SubwayMesher::LandingFloor();
        // The landing and the walls are described once, in the station's local space, for all
        // entrances. No origin is subtracted, and the inherited rotation turns them into place.
        AddBox(stairs, landing.Center(), landing.Size());

        GameObject* walls = Make("Walls", station, L::Walls, e.top);
        walls->GetTransform()->SetLocalRotation(Quaternion::Identity());
        for (const SolidBox& s : SubwayMesher::Walls()) AddBox(walls, s.Center(), s.Size());

        GameObject* enter = Make("EnterPoint", station, L::Default, e.enterPoint);
        enter->GetTransform()->SetRotation(Quaternion::Euler(0, e.enterYaw, 0));
    }
}

void CityBuilder::BuildPoints() {
    GameObject* group = Group("Points");
    for (const CityPoint& p : layout_->points) {
        GameObject* go = Make(p.name, group, L::Default, p.position);
        go->GetTransform()->SetRotation(Quaternion::Euler(0, p.yaw, 0));
    }
}

// Works from the layout and not from the objects in the scene, so it needs none of the other parts
// to be built.
void CityBuilder::BuildNavigation(const std::filesystem::path& cacheFile) {
    const std::filesystem::path file = cacheFile.empty() ? CityNavMesh::CachePath(*layout_) : cacheFile;
    auto data = CityNavMesh::LoadOrBake(*layout_, file, &stats_.navigation);
    // Counts as baked only if there is data and it did not come from the cache; a bake that yields
    // nothing therefore reads as false.
    stats_.navigationBaked = data != nullptr && stats_.navigation != engine::NavMeshCacheResult::Loaded;
    CityNavMesh::Install(std::move(data));
}

void CityBuilder::BuildAll(bool navigation, const std::filesystem::path& cacheFile) {
    BuildRoot();
    BuildGround();
    BuildBuildings();
    BuildProps();
    BuildTrafficLights();
    BuildSubways();
    BuildPoints();
    if (navigation) BuildNavigation(cacheFile);
}

}  // namespace Content
