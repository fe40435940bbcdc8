#pragma once
// Draws every enabled camera by depth at FramePhase::RenderCameras: renderers prepare
// (particles, trails, rebuilt meshes), then per camera frustum culling through a spatial
// index of renderer boxes (read again only for renderers that changed), opaque draws cell
// by cell from near to far in an order kept between frames, transparent ones sorted back
// to front, projected blob shadows, point lights, fog and the sun's shadow map culled to
// its own view, all handed to the Renderer back end. A renderer back end that draws
// nothing (the null one) gets no draw preparation at all unless asked for it. Screenshots
// are taken at FramePhase::EndOfFrame, after the GUI pass. A camera whose object has
// behaviours taking OnRenderImage draws into a temporary texture that they pass on to its
// target. Lists are kept between frames, so a steady scene does not allocate.
#include <memory>
#include <span>
#include <vector>

#include "engine/object/EngineModule.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/RendererGrid.h"

namespace engine {

class Transform;

class RenderModule final : public EngineModule {
public:
    explicit RenderModule(std::unique_ptr<Renderer> renderer);
    ~RenderModule() override;

    // GlRenderer when a GL context exists and the run may draw (a window, or a headless run
    // that made an offscreen context); NullRenderer otherwise.
    static std::unique_ptr<Renderer> CreateRenderer(bool headless);
    static RenderModule* Current();

    Renderer& GetRenderer() { return *renderer_; }
    void SetRenderer(std::unique_ptr<Renderer> renderer);
    // Cull, sort and collect draws on the null renderer too (off by default: nothing would
    // look at them). Frame statistics and IsVisible() need it there.
    void SetPrepareWithoutDrawing(bool on) { prepareWithoutDrawing_ = on; }
    bool PreparesDraws() const { return prepareWithoutDrawing_ || !renderer_->IsNull(); }

    struct FrameStats {
        int32_t cameras = 0;
        int32_t visibleRenderers = 0;
        int32_t culledRenderers = 0;
        int32_t opaqueItems = 0;
        int32_t transparentItems = 0;
        int32_t shadowCasters = 0;
        int32_t rekeyedRenderers = 0;  // whose opaque keys were taken in again (new or changed)
        int64_t drawCalls = 0;
    };
    const FrameStats& LastFrameStats() const { return stats_; }
    std::span<RendererComponent* const> Renderers() const { return renderers_; }

    // Draws one camera now (Camera::Render).
    void RenderSingleCamera(Camera& camera);
    // Graphics::DrawMesh.
    void QueueMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                   int32_t layer, Camera* camera, int32_t submesh);

    const char* ModuleName() const override { return "Render"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& c) override;
    void OnComponentDeactivated(Component& c) override;
    void OnComponentDestroyed(Component& c) override;
    void OnLayerChanged(GameObject& go) override;

    // A mesh filter took another mesh: the renderers on its object read their boxes again.
    static void NoteMeshChanged(Component& filter);

private:
    struct QueuedMesh {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 matrix;
        std::shared_ptr<Material> material;
        int32_t layer;
        Camera* camera;
        int32_t submesh;
    };
    void Remove(RendererComponent* r);
    void PrepareRenderers(float dt);
    // Places new renderers in the index and moves the ones whose box changed: those read
    // every frame, and the rest only after their transform, mesh or layer changed.
    void SyncIndex();
    void Place(RendererComponent* r);
    bool InPlay(const RendererComponent* r) const;
    void MarkChanged(RendererComponent* r);
    void MarkObjectChanged(GameObject& go);
    static void TransformMoved(void* context, Transform& t);
    // timed: the frame's own camera loop, which books culling as drawing preparation.
    void RenderCamera(Camera& camera, bool timed = false);
    void CollectVisible(const Camera& camera, const CameraFrame& frame);
    // The opaque order's group of an index entry: its cell, or its own for a wide box.
    int32_t DrawGroup(int32_t id) const;
    void SetUpLights(CameraFrame& frame);
    void SetUpShadows(const Camera& camera, CameraFrame& frame);
    void AddProjectedPasses();
    void CaptureRequested();
    // Behaviours on the camera's object that take OnRenderImage, and their pass.
    void CollectImageEffects(const Camera& camera);
    void ApplyImageEffects(std::shared_ptr<RenderTexture> source, RenderTexture* destination);

    static RenderModule* current_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<RendererComponent*> renderers_;
    std::vector<RendererComponent*> prepared_;    // the ones whose kind prepares each frame
    RendererGrid grid_;
    std::vector<RendererComponent*> gridOwner_;  // by index entry id
    std::vector<RendererComponent*> polled_;     // boxes that follow more than the pose
    std::vector<RendererComponent*> changed_;    // the others, to read again at the next sync
    int32_t changeChannel_ = -1;                 // hears pose changes of the others' transforms
    uint64_t meshEpoch_ = 0;                     // Mesh::BoundsEpoch() at the last sync
    DrawOrder opaqueOrder_;
    bool prepareWithoutDrawing_ = false;
    std::vector<Camera*> cameraOrder_;
    std::vector<HandleId> effects_;
    std::vector<QueuedMesh> queued_;
    DrawList opaque_, transparent_, shadowCasters_;
    std::vector<ProjectorData> projectors_;
    std::vector<Bounds> projectorBounds_;
    std::vector<int32_t> projectorIgnore_;
    FrameStats stats_;
    FrameStats building_;
};

}  // namespace engine
