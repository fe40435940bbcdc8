#pragma once
// Base of everything a camera draws: materials (shared, or an own copy made on first
// GetMaterial()), shadow flags, sorting, visibility, stored light-map values.
#include <memory>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector4.h"
#include "engine/object/Behaviour.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class RendererComponent : public Behaviour {
public:
    RendererComponent() = default;
    // A copy shares the original's materials and owns none of them.
    RendererComponent(const RendererComponent&) = default;

    // Shared materials: edits show on every renderer that uses them.
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // This renderer's own copy (cloned from the shared one on first call; made from
    // "Standard" when there is none). Edits show on this renderer only.
    Material* GetMaterial();
    std::vector<Material*> GetMaterials();
    // Assigning a material makes it this renderer's (not a copy).
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    ShadowCastingMode ShadowCasting() const { return shadowMode_; }
    void SetShadowCasting(ShadowCastingMode m) { shadowMode_ = m; }
    bool CastShadows() const { return shadowMode_ != ShadowCastingMode::Off; }
    void SetCastShadows(bool on) { shadowMode_ = on ? ShadowCastingMode::On : ShadowCastingMode::Off; }
    bool ReceiveShadows() const { return receiveShadows_; }
    void SetReceiveShadows(bool on) { receiveShadows_ = on; }

    int32_t SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int32_t order) { sortingOrder_ = order; }
    int32_t LightmapIndex() const { return lightmapIndex_; }
    void SetLightmapIndex(int32_t i) { lightmapIndex_ = i; }
    const Vector4& LightmapScaleOffset() const { return lightmapScaleOffset_; }
    void SetLightmapScaleOffset(const Vector4& v) { lightmapScaleOffset_ = v; }

    // Drawn by at least one camera in the last rendered frame.
    bool IsVisible() const;
    void MarkVisible(int64_t frame) const { runtime_.lastVisibleFrame = frame; }

    // World-space box around what is drawn.
    virtual Bounds WorldBounds() const = 0;
    // Appends this frame's draws.
    virtual void CollectDraws(DrawSink& sink) const = 0;
    // Once per frame before any camera draws (simulation, mesh rebuilds); dt is scaled time.
    virtual void PrepareFrame(float) {}
    // True for the kinds that override PrepareFrame; only those are called each frame.
    virtual bool PreparesFrames() const { return false; }
    // True for the kinds whose WorldBounds follows only the transform's pose, the mesh
    // filter's mesh and that mesh's box: the render module then reads the box again only
    // after one of those changed (or the layer), the others every frame.
    virtual bool BoundsFollowPose() const { return false; }

    // The box of a local box under a matrix.
    static Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);
    // The magenta material drawn in place of a missing one.
    static const std::shared_ptr<Material>& ErrorMaterial();

protected:
    friend class RenderModule;
    const Material* MaterialAt(size_t i) const;
    // Replaces material i by an instance of this renderer's own, once.
    void OwnMaterial(size_t i);

    std::vector<std::shared_ptr<Material>> materials_;
    ShadowCastingMode shadowMode_ = ShadowCastingMode::On;
    bool receiveShadows_ = true;
    int32_t sortingOrder_ = 0;
    int32_t lightmapIndex_ = -1;
    Vector4 lightmapScaleOffset_{1, 1, 0, 0};
    // A copy shares the original's materials until it asks for its own.
    struct Runtime {
        std::vector<bool> owned;  // per material: an instance of this renderer's own
        int64_t lastVisibleFrame = -2;
        int32_t moduleSlot = -1;  // index in the render module's list while in play
        int32_t gridId = -1;      // entry in the render module's spatial index, once placed
        int32_t prepareSlot = -1;  // index in the render module's list of renderers it prepares
        int32_t pollSlot = -1;     // index in its list of boxes read every frame
        int32_t changedSlot = -1;  // index in its list of boxes to read again at the next sync
    };
    mutable NotCopied<Runtime> runtime_;
};

}  // namespace engine
