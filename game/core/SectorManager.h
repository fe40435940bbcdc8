#pragma once
// The city as a square grid of sectors around the manager's object. The manager follows a
// moving centre (the player, else the main camera) on a low-frequency tick and keeps the
// active sectors: the 3 by 3 block around the centre's sector, widened ahead of fast travel.
// Listeners hear which sectors became active or inactive when the centre changes sector.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/core/SlowUpdateProc.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class SectorManager : public engine::Behaviour {
public:
    using SectorStatusChange = engine::Delegate<void(std::span<const int32_t>)>;

    static constexpr float VelocityEpsilon = 0.1f;
    static constexpr float ExtraSectorsAtVelocity = 15.0f;

    float SectorSize = 100.0f;
    int32_t SectorLineCount = 10;
    float SectorUpdateTime = 2.0f;
    float SectorUpdateTimeSpeedFactor = 0.2f;
    bool IsDebug = false;

    SectorManager();
    // A copy is a new manager with the same settings; it has not started.
    SectorManager(const SectorManager& o);

    // The active manager; throws NotInitializedException when there is none.
    static SectorManager& Instance();
    // The active manager, or none.
    static SectorManager* Existing();

    engine::Vector3 DynamicWorldCenter();
    float DynamicSectorSize() const { return IsExtraSectors() ? SectorSize * 2.0f : SectorSize; }
    bool IsExtraSectors() const { return dynamicCenterVelocity.Magnitude() > ExtraSectorsAtVelocity; }
    float SectorCount() const { return float(SectorLineCount) * float(SectorLineCount); }

    int32_t GetSector(const engine::Vector3& position) const;
    int32_t SectorByCoords(int32_t x, int32_t z) const;
    void GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const;
    engine::Vector3 GetSectorCenter(int32_t sector) const;
    engine::Vector3 StartPoint() const;
    engine::Vector3 EndPoint() const;
    std::vector<int32_t> GetAroundSectors(int32_t centerSector) const;
    float DistanceInSectors(int32_t sector1, int32_t sector2) const;

    bool IsInActiveSector(const engine::Vector3& position);
    std::vector<int32_t> GetAllActiveSectors();
    void GetAllActiveSectorsNonAlloc(std::vector<int32_t>& list);

    template <typename T>
    void AddOnActivateListener(engine::BoundMethod<T, std::span<const int32_t>> m) {
        activateSectors += m;
    }
    void AddOnActivateListener(std::function<void(std::span<const int32_t>)> fn) { activateSectors.Add(std::move(fn)); }
    template <typename T>
    void AddOnDeactivateListener(engine::BoundMethod<T, std::span<const int32_t>> m) {
        deactivateSectors += m;
    }
    void AddOnDeactivateListener(std::function<void(std::span<const int32_t>)> fn) {
        deactivateSectors.Add(std::move(fn));
    }

    // Read-outs for tools and tests.
    int32_t ViewerSector() const { return viewerSector; }
    std::span<const int32_t> ActiveSectors() const { return activeSectors; }
    const engine::Vector3& DynamicCenterVelocity() const { return dynamicCenterVelocity; }
    float CurrentUpdateTime() const { return sectorUpdateProc.UpdateTime(); }
    std::span<const int32_t> DebugActiveSectors() const { return debugActiveSectors; }
    std::span<const int32_t> DebugDeactiveSectors() const { return debugDeactiveSectors; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Takes the first set of active sectors; once, from Start or from the first caller that
    // reads the set before Start ran.
    void Begin();
    void SectorStatusUpdate();
    // The neighbour block into a list kept by the caller (cleared first).
    void AroundSectorsInto(int32_t centerSector, std::vector<int32_t>& out) const;
    engine::Transform* CenterTransform();
    // Grid lines, the last activated and deactivated sectors and the active ones, shown until
    // the next update.
    void DrawDebug(float duration) const;
    void DrawSector(int32_t sector, float scale, const engine::Color& color, float duration) const;
    void KeepDebugActivated(std::span<const int32_t> sectors);
    void KeepDebugDeactivated(std::span<const int32_t> sectors);

    SectorStatusChange activateSectors;
    SectorStatusChange deactivateSectors;
    SlowUpdateProc sectorUpdateProc;
    engine::Handle<engine::Transform> dynamicWorldCenter;
    int32_t viewerSector = -1;
    std::vector<int32_t> activeSectors;
    engine::Vector3 dynamicCenterVelocity;
    engine::Vector3 dynamicWorldCenterOld;
    std::vector<int32_t> debugActiveSectors;
    std::vector<int32_t> debugDeactiveSectors;
    // Work lists of an update, kept so that a tick allocates nothing.
    std::vector<int32_t> newSectors_, aheadSectors_, activated_, deactivated_;
    engine::Handle<engine::Transform> lastCenter_;
    bool begun_ = false;
    bool isInstance_ = false;
    bool warnedNoCenter_ = false;

    static SceneSlot<SectorManager> instance;
};

}  // namespace Game::GlobalComponent
