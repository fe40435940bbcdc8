/*
 * Generates a small city, trims it to the surroundings of the player's start and builds only its
 * ground and buildings. Layout does the trimming on data alone; Build turns the result into scene
 * objects and returns the centre.
 */
#include "content/city/CityBackdrop.h"

#include <algorithm>

#include "content/city/CityBuilder.h"
#include "content/city/CityGenerator.h"
#include "engine/object/Objects.h"

namespace Content {

std::shared_ptr<CityLayout> CityBackdrop::Layout(uint32_t seed, float radius) {
    auto L = std::make_shared<CityLayout>(CityGenerator::Generate(CityGenerationSettings::Small(seed)));
    const CityPoint* start = L->FindPoint("PlayerStart");
    // Copied here because clearing the points below destroys what start refers to.
    const engine::Vector3 c = start ? start->position : engine::Vector3::Zero();
    // A square with sides of twice the radius; pieces that merely overlap it are kept whole.
    const GroundRect keep = GroundRect::FromCenter(c.x, c.z, radius * 2, radius * 2);
    auto near = [&](const GroundRect& r) { return r.Overlaps(keep); };
    std::erase_if(L->roadPieces, [&](const RoadPiece& p) { return !near(p.rect); });
    std::erase_if(L->platforms, [&](const GroundPlatform& p) {
        return p.kind == PlatformKind::Seabed || p.kind == PlatformKind::Pier || !near(p.rect);
    });
    std::erase_if(L->buildings, [&](const Building& b) { return !near(b.masses.front().footprint); });
    L->props.clear();
    L->subways.clear();
    L->ramps.clear();
    L->boundaryWalls.clear();
    L->water.clear();
    L->points.clear();
    L->network.trafficLights.clear();
    // The remaining ground is left without openings.
    for (GroundPlatform& p : L->platforms) p.holes.clear();
    // The only point left, which Build reads back through front().
    L->points.push_back({"BackdropCenter", c, 0});
    return L;
}

engine::Vector3 CityBackdrop::Build(uint32_t seed) {
    std::shared_ptr<CityLayout> layout = Layout(seed);
    CityBuilder builder(layout);
    // The root must exist before it can be named.
    builder.BuildRoot();
    builder.Root()->SetName("Backdrop");
    builder.BuildGround();
    builder.BuildBuildings();
    return layout->points.front().position;
}

}  // namespace Content
