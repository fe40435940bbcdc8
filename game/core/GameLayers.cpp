/*
 * Holds the layer table, the ignored pairs and the tag list as compile-time arrays, and answers
 * lookups by scanning them. Apply pushes the same data into the engine: names come through
 * LayerToName and the collision matrix through Collides, so what game code is told and what
 * physics does share one source. The arrays are constant, so lookups need no earlier call; only
 * the engine's own names and matrix depend on Apply having run.
 */
#include "game/core/GameLayers.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"

namespace Game {
namespace {

using L = GameLayers;

// The size is fixed by hand: a nineteenth entry would not compile, while a missing one would leave
// an element with number 0 and an empty name.
constexpr std::array<LayerEntry, 18> kLayers{{
    {L::Default, "Default"},
    {L::Terrain, "Terrain"},
    {L::Character, "Character"},
    {L::Vehicle, "Vehicle"},
    {L::Item, "Item"},
    {L::SmallDynamic, "SmallDynamic"},
    {L::BigDynamic, "BigDynamic"},
    {L::SimpleStaticObject, "SimpleStaticObject"},
    {L::ComplexStaticObject, "ComplexStaticObject"},
    {L::Walls, "Walls"},
    {L::Floor, "Floor"},
    {L::Water, "Water"},
    {L::FlyingObstacles, "FlyingObstacles"},
    {L::CollisionSensor, "CollisionSensor"},
    {L::MiniMap, "MiniMap"},
    {L::TrafficPseudoObstacles, "TrafficPseudoObstacles"},
    {L::AmbiantSound, "AmbiantSound"},
    {L::CantAttack, "Can'tAttack"},
}};

// The map plane and its icons are drawn by the map camera only and must never be hit.
// Traffic-light blockers are seen by the traffic drivers' look-ahead sensors but must
// not stop anything physically.
constexpr std::array<int32_t, 17> kAllNamed{L::Default,  L::Terrain, L::Character, L::Vehicle,
                                            L::Item,     L::SmallDynamic, L::BigDynamic,
                                            L::SimpleStaticObject, L::ComplexStaticObject,
                                            L::Walls,    L::Floor,   L::Water,     L::FlyingObstacles,
                                            L::CollisionSensor, L::TrafficPseudoObstacles, L::AmbiantSound,
                                            L::CantAttack};
// MiniMap is absent because its pair with TrafficPseudoObstacles already comes from kAllNamed.
// Layers left out here, such as CollisionSensor, still collide with the blockers.
constexpr std::array<int32_t, 12> kSolidForBlockers{L::Terrain,  L::Character,          L::Vehicle,
                                                    L::Item,     L::SmallDynamic,       L::BigDynamic,
                                                    L::SimpleStaticObject, L::ComplexStaticObject, L::Walls,
                                                    L::Floor,    L::Water,              L::TrafficPseudoObstacles};

// Builds 17 + 1 + 12 = 30 pairs at compile time. MiniMap is not in kAllNamed, so its pair with
// itself is added separately.
constexpr auto MakePairs() {
    std::array<LayerPair, kAllNamed.size() + 1 + kSolidForBlockers.size()> out{};
    size_t n = 0;
    for (int32_t l : kAllNamed) out[n++] = {L::MiniMap, l};
    out[n++] = {L::MiniMap, L::MiniMap};
    for (int32_t l : kSolidForBlockers) out[n++] = {L::TrafficPseudoObstacles, l};
    return out;
}
constexpr auto kPairs = MakePairs();

constexpr std::array<std::string_view, 9> kTags{GameTags::Untagged,    GameTags::MainCamera, GameTags::Player,
                                                GameTags::Racer,       GameTags::PlayerRacer, GameTags::Robot,
                                                GameTags::Boss,        GameTags::CameraTransparent,
                                                GameTags::Untweakable};

}  // namespace

std::span<const LayerEntry> GameLayers::Table() { return kLayers; }
std::span<const LayerPair> GameLayers::IgnoredPairs() { return kPairs; }

int32_t GameLayers::NameToLayer(std::string_view name) {
    for (const LayerEntry& e : kLayers)
        if (e.name == name) return e.number;
    return -1;
}

std::string_view GameLayers::LayerToName(int32_t layer) {
    for (const LayerEntry& e : kLayers)
        if (e.number == layer) return e.name;
    return {};
}

int32_t GameLayers::Mask(std::initializer_list<int32_t> layers) {
    uint32_t mask = 0;
    // Skipping numbers outside 0..31 also keeps the shift defined. Terrain (8) and Character (9)
    // give 256 + 512 = 768.
    for (int32_t l : layers)
        if (l >= 0 && l < 32) mask |= 1u << uint32_t(l);
    return int32_t(mask);
}

bool GameLayers::Collides(int32_t a, int32_t b) {
    return std::none_of(kPairs.begin(), kPairs.end(), [&](const LayerPair& p) {
        // Both orders are compared because each pair is stored one way round: (8, 21) must match
        // the stored (21, 8).
        return (p.a == a && p.b == b) || (p.a == b && p.b == a);
    });
}

void GameLayers::Apply() {
    for (int32_t l = 0; l < engine::LayerMask::kLayerCount; ++l)
        engine::LayerMask::SetLayerName(l, std::string(LayerToName(l)));
    // Layer names are already set by now, so they hold even without a physics world.
    if (!engine::PhysicsModule::Current()) return;
    // Starting b at a visits each unordered pair once, including a layer with itself. Pairs that
    // do collide are written too, which clears an ignore flag set earlier.
    for (int32_t a = 0; a < engine::LayerMask::kLayerCount; ++a)
        for (int32_t b = a; b < engine::LayerMask::kLayerCount; ++b)
            engine::Physics::IgnoreLayerCollision(a, b, !Collides(a, b));
}

std::span<const std::string_view> GameTags::All() { return kTags; }

bool GameTags::IsKnown(std::string_view tag) {
    return std::find(kTags.begin(), kTags.end(), tag) != kTags.end();
}

}  // namespace Game
