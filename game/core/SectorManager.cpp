/*
 * Follows a moving centre over a square grid and tells listeners which sectors enter and leave the
 * active block. Begin checks the settings and takes the starting set once. FixedUpdate then drives
 * SectorStatusUpdate, which measures speed, sets its own next period and, on a change of sector,
 * compares the new block with the old. Sectors are numbered row by row along x, with -1 for none,
 * and height plays no part in choosing one.
 */
#include "game/core/SectorManager.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Debug.h"
#include "game/core/GameLayers.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"

namespace Game::GlobalComponent {

using engine::Vector3;

SceneSlot<SectorManager> SectorManager::instance{"SectorManager"};

namespace {

// An update holds at most two overlapping blocks of nine.
constexpr size_t kMostActive = 18;

bool Holds(std::span<const int32_t> list, int32_t sector) {
    return std::find(list.begin(), list.end(), sector) != list.end();
}

// What is in a and not in b, into out.
void Minus(std::span<const int32_t> a, std::span<const int32_t> b, std::vector<int32_t>& out) {
    out.clear();
    for (int32_t s : a)
        if (!Holds(b, s)) out.push_back(s);
}

}  // namespace

// The period of 1 holds until a tick that finds a centre replaces it with one derived from the
// speed.
SectorManager::SectorManager() : sectorUpdateProc(this, &SectorManager::SectorStatusUpdate, 1.0f) {}

// Listeners, the active set and the begun flag stay behind, and the tick is bound to the new
// object rather than to the source's.
SectorManager::SectorManager(const SectorManager& o)
    : Behaviour(o),
      SectorSize(o.SectorSize),
      SectorLineCount(o.SectorLineCount),
      SectorUpdateTime(o.SectorUpdateTime),
      SectorUpdateTimeSpeedFactor(o.SectorUpdateTimeSpeedFactor),
      IsDebug(o.IsDebug),
      sectorUpdateProc(this, &SectorManager::SectorStatusUpdate, 1.0f) {}

SectorManager& SectorManager::Instance() { return instance.Require(); }

SectorManager* SectorManager::Existing() { return instance.Get(); }

void SectorManager::Awake() { isInstance_ = instance.Claim(this); }

void SectorManager::OnDestroy() { instance.Release(this); }

void SectorManager::Start() {
    if (isInstance_) Begin();
}

// A manager that lost the claim in Awake stays idle. Begin returns at once when it has already
// run.
void SectorManager::FixedUpdate() {
    if (!isInstance_) return;
    Begin();
    sectorUpdateProc.ProceedOnFixedUpdate();
}

void SectorManager::Begin() {
    if (begun_) return;
    begun_ = true;
    // The size divides positions in GetSector, so zero must not get through.
    if (!(std::isfinite(SectorSize) && SectorSize > 0)) {
        engine::Log::Errorf("SectorManager: invalid sector size {}, using 100", SectorSize);
        SectorSize = 100.0f;
    }
    // The upper limit keeps the product of the line counts, 4096 * 4096 = 16777216, well inside
    // int32_t.
    if (SectorLineCount <= 0 || SectorLineCount > 4096) {
        engine::Log::Errorf("SectorManager: invalid sector line count {}, using 10", SectorLineCount);
        SectorLineCount = 10;
    }
    if (!(std::isfinite(SectorUpdateTime) && SectorUpdateTime >= 0)) {
        engine::Log::Errorf("SectorManager: invalid update time {}, using 2", SectorUpdateTime);
        SectorUpdateTime = 2.0f;
    }
    // A factor of zero or more keeps the divisor of the period, speed * factor + 1, at 1 or above.
    if (!(std::isfinite(SectorUpdateTimeSpeedFactor) && SectorUpdateTimeSpeedFactor >= 0)) {
        engine::Log::Errorf("SectorManager: invalid update speed factor {}, using 0.2", SectorUpdateTimeSpeedFactor);
        SectorUpdateTimeSpeedFactor = 0.2f;
    }
    for (auto* list : {&activeSectors, &newSectors_, &aheadSectors_, &activated_, &deactivated_})
        list->reserve(kMostActive);

    // The centre's place now is where the first update measures its speed from.
    engine::Transform* center = CenterTransform();
    lastCenter_ = center;
    dynamicWorldCenterOld = center ? center->Position() : GetTransform()->Position();
    // This first set is not announced: listeners hear later changes only, so code that needs the
    // starting sectors has to read them.
    viewerSector = GetSector(dynamicWorldCenterOld);
    AroundSectorsInto(viewerSector, activeSectors);
    if (IsDebug) {
        AddOnActivateListener(engine::Bind(this, &SectorManager::KeepDebugActivated));
        AddOnDeactivateListener(engine::Bind(this, &SectorManager::KeepDebugDeactivated));
    }
}

// The player manager is asked on each call, so a new player takes over at once. Otherwise the
// remembered transform is kept while it resolves, and only then come the tag search and the main
// camera.
engine::Transform* SectorManager::CenterTransform() {
    engine::Transform* t = nullptr;
    if (auto* players = Character::PlayerManager::Instance())
        if (auto* player = players->Player.Get()) t = player->GetTransform();
    if (!t) t = dynamicWorldCenter.Get();
    if (!t) {
        engine::GameObject* go = engine::GameObject::FindWithTag(GameTags::Player);
        if (!go)
            if (engine::Camera* cam = engine::Camera::Main()) go = cam->GetGameObject();
        if (go) t = go->GetTransform();
    }
    if (t) dynamicWorldCenter = t;
    return t;
}

Vector3 SectorManager::DynamicWorldCenter() {
    engine::Transform* t = CenterTransform();
    return t ? t->Position() : dynamicWorldCenterOld;
}

void SectorManager::SectorStatusUpdate() {
    engine::Transform* center = CenterTransform();
    if (!center) {
        if (!warnedNoCenter_) engine::Log::Warning("SectorManager: no player or main camera to follow");
        warnedNoCenter_ = true;
        return;
    }
    const Vector3 current = center->Position();
    // A new centre (the player replaced, the camera taking over) has no speed yet.
    if (lastCenter_.Get() != center) {
        lastCenter_ = center;
        dynamicWorldCenterOld = current;
    }
    // Read this before SetUpdateTime below: DeltaTime is the period minus the countdown, so a new
    // period would falsify the elapsed time.
    const float dt = sectorUpdateProc.DeltaTime();
    Vector3 velocity = dt > 0 ? (dynamicWorldCenterOld - current) / dt : Vector3::Zero();
    velocity.y = 0;
    // Drift below 0.1 counts as standing still, and a non-finite result must not reach the period
    // or the direction.
    if (!std::isfinite(velocity.SqrMagnitude()) || velocity.Magnitude() < VelocityEpsilon) velocity = Vector3::Zero();
    dynamicCenterVelocity = velocity;
    const float speed = velocity.Magnitude();
    // Faster travel shortens the wait: with the default settings it is 2 at rest and 2 / (20 * 0.2
    // + 1) = 0.4 at speed 20.
    sectorUpdateProc.SetUpdateTime(SectorUpdateTime / (speed * SectorUpdateTimeSpeedFactor + 1.0f));

    const int32_t c = GetSector(current);
    // The set is rebuilt only on a change of sector, so speeding up or slowing down inside one
    // sector does not widen or narrow it.
    if (c != viewerSector) {
        // Off the grid c is -1 and the new list comes out empty, which deactivates everything that
        // was active.
        AroundSectorsInto(c, newSectors_);
        if (speed > ExtraSectorsAtVelocity && c >= 0) {
            // The velocity points back along the travel: its reverse is the way ahead.
            const Vector3 d = (-velocity).Normalized();
            int32_t col = 0, row = 0;
            GetSectorCoords(c, col, row);
            // A component of 0.3 or less counts as travel along the other axis: direction (0.98,
            // 0.2) steps one column, while (0.8, 0.6) steps one column and one row.
            if (std::fabs(d.x) > 0.3f) col += d.x > 0 ? 1 : -1;
            if (std::fabs(d.z) > 0.3f) row += d.z > 0 ? 1 : -1;
            const int32_t ahead = SectorByCoords(col, row);
            // At the edge of the grid the step ahead can fall outside, and the plain block is then
            // used alone.
            if (ahead >= 0) {
                AroundSectorsInto(ahead, aheadSectors_);
                // The blocks overlap, so only missing sectors are added. Away from the edges a
                // straight step brings 3 more, 12 in all, and a diagonal one 5 more, 14 in all.
                for (int32_t s : aheadSectors_)
                    if (!Holds(newSectors_, s)) newSectors_.push_back(s);
            }
        }
        // Both differences are taken before any listener runs. Activation is announced first, and
        // during both calls activeSectors and viewerSector still describe the old state.
        Minus(newSectors_, activeSectors, activated_);
        Minus(activeSectors, newSectors_, deactivated_);
        if (activateSectors) activateSectors.Invoke(activated_);
        if (deactivateSectors) deactivateSectors.Invoke(deactivated_);
        // Swapping keeps the capacity of both lists for the next update.
        activeSectors.swap(newSectors_);
        viewerSector = c;
    }
    // Stored on every tick with a centre, even without a change of sector, because the next speed
    // is measured from here.
    dynamicWorldCenterOld = current;
    if (IsDebug) DrawDebug(sectorUpdateProc.UpdateTime());
}

// The modulo joins the last corner to the first. Scales below 1 keep outlines of neighbouring
// sectors apart.
void SectorManager::DrawSector(int32_t sector, float scale, const engine::Color& color, float duration) const {
    const Vector3 c = GetSectorCenter(sector);
    const float h = SectorSize * scale * 0.5f;
    const Vector3 corners[] = {c + Vector3(-h, 0, -h), c + Vector3(h, 0, -h), c + Vector3(h, 0, h), c + Vector3(-h, 0, h)};
    for (int i = 0; i < 4; ++i) engine::Debug::DrawLine(corners[i], corners[(i + 1) % 4], color, duration);
}

void SectorManager::DrawDebug(float duration) const {
    const Vector3 start = StartPoint();
    const float side = float(SectorLineCount) * SectorSize;
    // The bound is inclusive because N sectors in a row need N + 1 lines.
    for (int32_t i = 0; i <= SectorLineCount; ++i) {
        const float d = float(i) * SectorSize;
        engine::Debug::DrawLine(start + Vector3(d, 0, 0), start + Vector3(d, 0, side), engine::Color::Gray(), duration);
        engine::Debug::DrawLine(start + Vector3(0, 0, d), start + Vector3(side, 0, d), engine::Color::Gray(), duration);
    }
    for (int32_t s : activeSectors) DrawSector(s, 0.95f, engine::Color::Green(), duration);
    for (int32_t s : debugActiveSectors) DrawSector(s, 0.9f, engine::Color::Cyan(), duration);
    for (int32_t s : debugDeactiveSectors) DrawSector(s, 0.9f, engine::Color::Red(), duration);
}

// The corner with the lowest x and z, worked out from the object's present position, so the grid
// moves with the object.
Vector3 SectorManager::StartPoint() const {
    const float half = float(SectorLineCount) * SectorSize * 0.5f;
    return GetTransform()->Position() - Vector3(half, 0, half);
}

Vector3 SectorManager::EndPoint() const {
    const float half = float(SectorLineCount) * SectorSize * 0.5f;
    return GetTransform()->Position() + Vector3(half, 0, half);
}

// With the object at the origin and default settings the grid starts at -500: x = 130, z = -250
// gives column 6, row 2 and sector 26.
int32_t SectorManager::GetSector(const Vector3& position) const {
    const Vector3 start = StartPoint();
    const Vector3 end = EndPoint();
    // Written as a negated range test so that a NaN coordinate is refused too.
    if (!(position.x >= start.x && position.x <= end.x && position.z >= start.z && position.z <= end.z)) {
        engine::Log::Error("Out of sector net");
        return -1;
    }
    const auto column = int32_t((position.x - start.x) / SectorSize);
    const auto row = int32_t((position.z - start.z) / SectorSize);
    // A position exactly on the far edge passes the range test but divides to a column or row one
    // past the last.
    if (column >= SectorLineCount || row >= SectorLineCount) return -1;
    return column + row * SectorLineCount;
}

int32_t SectorManager::SectorByCoords(int32_t x, int32_t z) const {
    if (x < 0 || z < 0 || x >= SectorLineCount || z >= SectorLineCount) return -1;
    return x + z * SectorLineCount;
}

// The inverse of SectorByCoords: with 10 lines, sector 26 gives x = 6 and z = 2.
void SectorManager::GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const {
    if (sector < 0 || sector >= SectorLineCount * SectorLineCount) {
        x = z = -1;
        return;
    }
    x = sector % SectorLineCount;
    z = sector / SectorLineCount;
}

Vector3 SectorManager::GetSectorCenter(int32_t sector) const {
    int32_t x = 0, z = 0;
    GetSectorCoords(sector, x, z);
    return StartPoint() + Vector3((float(x) + 0.5f) * SectorSize, 0, (float(z) + 0.5f) * SectorSize);
}

// Neighbours outside the grid are dropped and the centre comes last: with 10 lines, sector 0 gives
// 10, 1, 11, 0.
void SectorManager::AroundSectorsInto(int32_t centerSector, std::vector<int32_t>& out) const {
    out.clear();
    if (centerSector < 0 || centerSector > SectorLineCount * SectorLineCount - 1) return;
    int32_t col = 0, row = 0;
    GetSectorCoords(centerSector, col, row);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dz == 0) continue;
            const int32_t s = SectorByCoords(col + dx, row + dz);
            if (s >= 0) out.push_back(s);
        }
    out.push_back(centerSector);
}

std::vector<int32_t> SectorManager::GetAroundSectors(int32_t centerSector) const {
    std::vector<int32_t> out;
    AroundSectorsInto(centerSector, out);
    return out;
}

// Straight-line distance in units of sectors: with 10 lines, 0 and 34 are 4 columns and 3 rows
// apart, which gives 5.
float SectorManager::DistanceInSectors(int32_t sector1, int32_t sector2) const {
    int32_t x1 = 0, z1 = 0, x2 = 0, z2 = 0;
    GetSectorCoords(sector1, x1, z1);
    GetSectorCoords(sector2, x2, z2);
    return std::hypot(float(x1 - x2), float(z1 - z2));
}

bool SectorManager::IsInActiveSector(const Vector3& position) {
    Begin();
    const int32_t s = GetSector(position);
    return s == viewerSector || Holds(activeSectors, s);
}

std::vector<int32_t> SectorManager::GetAllActiveSectors() {
    std::vector<int32_t> out;
    GetAllActiveSectorsNonAlloc(out);
    return out;
}

// Appends without clearing what the caller's list holds. The viewer's sector is added once more at
// the end, after the active block that already contains it.
void SectorManager::GetAllActiveSectorsNonAlloc(std::vector<int32_t>& list) {
    Begin();
    list.insert(list.end(), activeSectors.begin(), activeSectors.end());
    list.push_back(viewerSector);
}

// Copied because the span views a work list that a later update overwrites.
void SectorManager::KeepDebugActivated(std::span<const int32_t> sectors) {
    debugActiveSectors.assign(sectors.begin(), sectors.end());
}

void SectorManager::KeepDebugDeactivated(std::span<const int32_t> sectors) {
    debugDeactiveSectors.assign(sectors.begin(), sectors.end());
}

}  // namespace Game::GlobalComponent
