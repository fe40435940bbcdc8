/*
 * Keeps a spatial index of the active renderers and turns it, camera by camera, into draw lists
 * for the Renderer backend. Activation hooks register renderers; transform, mesh and layer changes
 * queue those whose box may be out of date, and SyncIndex must bring the grid up to date before
 * culling. RenderCamera gathers lights, visible items, projected passes and shadow casters into a
 * CameraFrame, draws it and runs the image effects. The lists are members reused by each camera,
 * so what a CameraFrame points to lasts only until the next camera is prepared.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Screen.h"
#include "engine/object/FrameTiming.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/object/detail/EngineInternals.h"
#include "engine/platform/Log.h"
#include "engine/render/Debug.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/GlContext.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Projector.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

namespace engine {

RenderModule* RenderModule::current_ = nullptr;

RenderModule::RenderModule(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
    // Here and in SetRenderer a null argument becomes a NullRenderer, so the other methods use
    // renderer_ without checking it.
    if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
    current_ = this;
    RenderSettings::Reset();
    Debug::ClearLines();
    // Room is taken up front so that ordinary frames do not allocate; larger scenes still work,
    // the containers just grow.
    renderers_.reserve(1024);
    prepared_.reserve(64);
    grid_.Reserve(1024);
    gridOwner_.reserve(1024);
    opaque_.Reserve(2048);
    transparent_.Reserve(512);
    shadowCasters_.Reserve(2048);
    cameraOrder_.reserve(8);
    queued_.reserve(64);
    projectors_.reserve(64);
    projectorBounds_.reserve(64);
    projectorIgnore_.reserve(64);
    polled_.reserve(256);
    changed_.reserve(1024);
    // The second figure covers group numbers, which DrawGroup extends past kWideCell by the grid
    // id.
    opaqueOrder_.Reserve(4096, size_t(RendererGrid::kWideCell) + 4096);
    changeChannel_ = Transform::AddChangeListener(&RenderModule::TransformMoved, this);
    meshEpoch_ = Mesh::BoundsEpoch();
}

RenderModule::~RenderModule() {
    // Renderers can outlive the module. With an old moduleSlot left in place, a later module's
    // OnComponentActivated would take them for registered and skip them. This has to happen while
    // changeChannel_ still belongs to this module.
    for (RendererComponent* r : renderers_) {
        r->GetTransform()->SetNotifyChanges(changeChannel_, false);
        r->runtime_.moduleSlot = r->runtime_.gridId = r->runtime_.prepareSlot = -1;
        r->runtime_.pollSlot = r->runtime_.changedSlot = -1;
    }
    Transform::RemoveChangeListener(changeChannel_);
    // A newer module may already have made itself current and must stay so.
    if (current_ == this) current_ = nullptr;
}

std::unique_ptr<Renderer> RenderModule::CreateRenderer(bool headless) {
    // A headless run uses OpenGL only with an offscreen context. With a window's context it gets
    // the null renderer, without the warning.
    if (GlContext::Available() && (!headless || GlContext::IsOffscreen()))
        return std::make_unique<GlRenderer>(GlContext::IsOffscreen());
    if (!headless) Log::Warning("Render: no OpenGL context; drawing with the null renderer");
    return std::make_unique<NullRenderer>();
}

RenderModule* RenderModule::Current() { return current_; }

void RenderModule::SetRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

// The slot number alone is not enough: the entry must hold r itself, so a stale number is not
// mistaken for membership.
bool RenderModule::InPlay(const RendererComponent* r) const {
    const int32_t slot = r->runtime_.moduleSlot;
    return slot >= 0 && slot < int32_t(renderers_.size()) && renderers_[size_t(slot)] == r;
}

void RenderModule::MarkChanged(RendererComponent* r) {
    // A renderer already queued need not be queued twice, and a polled one is placed at every sync
    // anyway. This keeps changed_ free of duplicates, so changedSlot can name the single entry.
    if (r->runtime_.changedSlot >= 0 || r->runtime_.pollSlot >= 0) return;
    r->runtime_.changedSlot = int32_t(changed_.size());
    changed_.push_back(r);
}

// One object may carry several renderers, and each has its own box; those not registered are left
// alone.
void RenderModule::MarkObjectChanged(GameObject& go) {
    for (const auto& c : go.Components())
        if (auto* r = dynamic_cast<RendererComponent*>(c.get()); r && InPlay(r)) MarkChanged(r);
}

void RenderModule::TransformMoved(void* context, Transform& t) {
    // context is the module that was handed to AddChangeListener.
    if (GameObject* go = t.GetGameObject()) static_cast<RenderModule*>(context)->MarkObjectChanged(*go);
}

void RenderModule::NoteMeshChanged(Component& filter) {
    if (current_ && filter.GetGameObject()) current_->MarkObjectChanged(*filter.GetGameObject());
}

// The grid stores the layer beside the box, so a layer change takes the same route and Place
// notices the difference.
void RenderModule::OnLayerChanged(GameObject& go) { MarkObjectChanged(go); }

void RenderModule::OnComponentActivated(Component& c) {
    auto* r = dynamic_cast<RendererComponent*>(&c);
    if (!r) {
        // A renderer reads its object's mesh filter: one coming or going changes its box.
        if (dynamic_cast<MeshFilter*>(&c)) MarkObjectChanged(*c.GetGameObject());
        return;
    }
    // A second activation without a deactivation in between changes nothing.
    if (r->runtime_.moduleSlot >= 0) return;
    r->runtime_.moduleSlot = int32_t(renderers_.size());
    renderers_.push_back(r);
    // Only renderers that do work per frame enter this list, so PrepareRenderers need not walk the
    // others.
    if (r->PreparesFrames()) {
        r->runtime_.prepareSlot = int32_t(prepared_.size());
        prepared_.push_back(r);
    }
    // Two ways to stay current: a renderer whose box depends on its pose waits for change notices,
    // while the others are looked at on every sync. Polling is also the fallback when no change
    // channel was obtained. Elsewhere, pollSlot < 0 is what marks the first kind.
    if (r->BoundsFollowPose() && changeChannel_ >= 0) {
        r->GetTransform()->SetNotifyChanges(changeChannel_, true);
        // It has no grid entry yet; the first SyncIndex after this creates one.
        MarkChanged(r);
    } else {
        r->runtime_.pollSlot = int32_t(polled_.size());
        polled_.push_back(r);
    }
}

void RenderModule::Remove(RendererComponent* r) {
    // Deactivation and destruction both end up here, so the second call for the same renderer must
    // do nothing.
    if (!InPlay(r)) return;
    // Swap-removes r from a list whose members keep their index in it.
    auto unlist = [r](std::vector<RendererComponent*>& list, int32_t RendererComponent::Runtime::*slot) {
        // The last entry fills the gap and learns its new index: removing A from [A, B, C] leaves
        // [C, B] with C at 0. If r is itself the last one, its slot is set to its own index first
        // and then to -1. List order is not preserved.
        const int32_t at = r->runtime_.*slot;
        if (at >= 0 && at < int32_t(list.size()) && list[size_t(at)] == r) {
            RendererComponent* last = list.back();
            list[size_t(at)] = last;
            last->runtime_.*slot = at;
            list.pop_back();
        }
        r->runtime_.*slot = -1;
    };
    unlist(renderers_, &RendererComponent::Runtime::moduleSlot);
    unlist(prepared_, &RendererComponent::Runtime::prepareSlot);
    unlist(polled_, &RendererComponent::Runtime::pollSlot);
    // A renderer left in the queue would be placed in the grid again by the next SyncIndex.
    unlist(changed_, &RendererComponent::Runtime::changedSlot);
    // Stop hearing its transform unless another renderer there still listens.
    bool otherListens = false;
    // Polled renderers do not depend on the notices, so they are no reason to keep them on.
    for (const auto& c : r->GetGameObject()->Components())
        if (auto* o = dynamic_cast<RendererComponent*>(c.get()); o && o != r && InPlay(o) && o->runtime_.pollSlot < 0)
            otherListens = true;
    if (!otherListens) r->GetTransform()->SetNotifyChanges(changeChannel_, false);
    if (r->runtime_.gridId >= 0) {
        // The kept draw order is keyed by grid id and has to forget it before the id could stand
        // for another renderer.
        opaqueOrder_.Forget(r->runtime_.gridId);
        grid_.Remove(r->runtime_.gridId);
        gridOwner_[size_t(r->runtime_.gridId)] = nullptr;
        r->runtime_.gridId = -1;
    }
}

void RenderModule::OnComponentDeactivated(Component& c) {
    if (auto* r = dynamic_cast<RendererComponent*>(&c)) Remove(r);
    else if (dynamic_cast<MeshFilter*>(&c)) MarkObjectChanged(*c.GetGameObject());
}

void RenderModule::OnComponentDestroyed(Component& c) {
    if (auto* r = dynamic_cast<RendererComponent*>(&c)) Remove(r);
    else if (dynamic_cast<MeshFilter*>(&c)) MarkObjectChanged(*c.GetGameObject());
}

void RenderModule::QueueMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                             int32_t layer, Camera* camera, int32_t submesh) {
    // CollectVisible reads q.mesh without a check and relies on this.
    if (!mesh) return;
    // The entry shares ownership of mesh and material, so the caller may drop them before the
    // frame is drawn. A null camera means all cameras; a null material is replaced by the error
    // material when drawn.
    queued_.push_back(QueuedMesh{std::move(mesh), matrix, std::move(material), layer, camera, submesh});
}

void RenderModule::PrepareRenderers(float dt) {
    // Preparing may destroy (an expired trail); walk by index and re-read the size.
    for (size_t i = 0; i < prepared_.size(); ++i) prepared_[i]->PrepareFrame(dt);
}

// Brings one grid entry in line with its renderer. An unchanged box and layer cost only the
// comparison, which keeps polling cheap for things that stand still.
void RenderModule::Place(RendererComponent* r) {
    const Bounds b = r->WorldBounds();
    const int32_t layer = r->GetGameObject()->Layer();
    if (r->runtime_.gridId < 0) {
        r->runtime_.gridId = grid_.Insert(b, layer);
        // Ids index gridOwner_ directly, so it grows to cover the new one, with null in the gaps.
        if (size_t(r->runtime_.gridId) >= gridOwner_.size()) gridOwner_.resize(size_t(r->runtime_.gridId) + 1, nullptr);
        gridOwner_[size_t(r->runtime_.gridId)] = r;
    } else if (!(b == grid_.BoundsOf(r->runtime_.gridId)) || layer != grid_.LayerOf(r->runtime_.gridId)) {
        grid_.Update(r->runtime_.gridId, b, layer);
    }
}

void RenderModule::SyncIndex() {
    if (meshEpoch_ != Mesh::BoundsEpoch()) {
        // A mesh that renderers keep boxes of changed its own: which ones use it is not
        // known here, and it is rare, so all look again.
        meshEpoch_ = Mesh::BoundsEpoch();
        for (RendererComponent* r : renderers_)
            if (r->runtime_.pollSlot < 0) MarkChanged(r);
    }
    // Polled and queued renderers never overlap, so none is placed twice.
    for (RendererComponent* r : polled_) Place(r);
    for (RendererComponent* r : changed_) {
        // Reset before the queue is emptied; a slot left set would make MarkChanged ignore this
        // renderer from then on.
        r->runtime_.changedSlot = -1;
        Place(r);
    }
    changed_.clear();
}

void RenderModule::OnPhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::RenderCameras: {
            renderer_->BeginFrame(Screen::Width(), Screen::Height());
            // Counts build up here over all cameras and are copied to stats_ at the end, so a
            // reader of stats_ sees a finished frame and not a partial one.
            building_ = FrameStats{};
            // Comes before SyncIndex, so boxes changed by preparing are indexed in the same frame.
            // It also runs when nothing is drawn, so time-dependent renderers keep advancing.
            PrepareRenderers(Time::DeltaTime());
            if (!PreparesDraws()) {
                // Nothing draws: no culling, sorting or lists. Cameras answer queries on their own.
                FrameTiming::Mark(FrameStage::Drawing);
                Debug::MarkDrawn();
                // Queued meshes last for one frame; without this they would pile up on the path
                // that draws nothing.
                queued_.clear();
                stats_ = building_;
                break;
            }
            SyncIndex();
            // The order outlives this phase: an enlarged capture at the end of the frame walks it
            // again.
            cameraOrder_.clear();
            for (Camera* c : Camera::AllCameras())
                if (c->IsActiveAndEnabled()) cameraOrder_.push_back(c);
            // Insertion sort: stable by depth, and no allocation.
            for (size_t i = 1; i < cameraOrder_.size(); ++i)
                for (size_t j = i; j > 0 && cameraOrder_[j - 1]->Depth() > cameraOrder_[j]->Depth(); --j)
                    std::swap(cameraOrder_[j - 1], cameraOrder_[j]);
            // Lower depths go first, so a camera with a higher depth draws over them; equal depths
            // keep the order of AllCameras.
            for (Camera* c : cameraOrder_) RenderCamera(*c, true);
            FrameTiming::Mark(FrameStage::Drawing);
            Camera::SetCurrent(nullptr);
            Debug::MarkDrawn();
            queued_.clear();
            building_.drawCalls = renderer_->DrawCalls();
            stats_ = building_;
            break;
        }
        case FramePhase::EndOfFrame: {
            FrameTiming::StageScope timing(FrameStage::Drawing);
            // Must read the pixels before EndFrame closes the frame.
            CaptureRequested();
            renderer_->EndFrame();
            Debug::EndFrame(Time::DeltaTime());
            break;
        }
        default: break;
    }
}

// Draws one camera on demand. The index is synced again because objects may have moved since the
// last frame's sync.
void RenderModule::RenderSingleCamera(Camera& camera) {
    if (!PreparesDraws()) return;
    SyncIndex();
    RenderCamera(camera);
    Camera::SetCurrent(nullptr);
}

int32_t RenderModule::DrawGroup(int32_t id) const {
    // A box wider than a cell is a group of its own, placed by its own depth.
    const int32_t cell = grid_.CellIndexOf(id);
    // Cells keep their own number and wide boxes get kWideCell + id, so the two ranges cannot
    // meet; the depth callback in CollectVisible undoes this to find the right box.
    return cell < RendererGrid::kWideCell ? cell : RendererGrid::kWideCell + id;
}

void RenderModule::CollectVisible(const Camera& camera, const CameraFrame& frame) {
    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(frame.viewProjection);
    const int32_t mask = camera.CullingMask();
    const auto& layerCull = camera.LayerCullDistances();
    const int64_t frameNo = Time::FrameCount();
    opaque_.Clear();
    transparent_.Clear();
    opaqueOrder_.BeginPass();
    // The counter runs on across passes, so this camera's share is the difference taken after the
    // query.
    const int64_t rekeyed = opaqueOrder_.Rekeyed();
    int32_t visible = 0;
    grid_.Query(planes, mask, [&](int32_t id) {
        // Never null for an id the grid returns, because Place and Remove update the grid and
        // gridOwner_ together.
        RendererComponent* r = gridOwner_[size_t(id)];
        const Bounds& b = grid_.BoundsOf(id);
        const int32_t layer = grid_.LayerOf(id);
        const float depth = Vector3::Dot(b.center - frame.position, frame.forward);
        // A limit of 0 means none. The bounding radius is subtracted so that an object goes only
        // when all of it is too deep: with limit 50 and radius 5, a centre at depth 60 is dropped
        // (55) and one at 54 stays (49).
        if (layerCull[size_t(layer)] > 0 && depth - b.extents.Magnitude() > layerCull[size_t(layer)]) return;
        // Not drawn for the camera, but SetUpShadows still collects it from the grid.
        if (r->ShadowCasting() == ShadowCastingMode::ShadowsOnly) return;
        ++visible;
        r->MarkVisible(frameNo);
        DrawSink sink(opaque_, &transparent_, b, depth, layer, r->SortingOrder(), r->CastShadows(),
                      r->ReceiveShadows(), false);
        // Whatever CollectDraws appends from here on belongs to this renderer; Seen has to follow
        // at once, before another renderer adds items.
        const size_t first = opaque_.Size();
        r->CollectDraws(sink);
        opaqueOrder_.Seen(id, DrawGroup(id), opaque_, first);
    });
    building_.visibleRenderers += visible;
    // Also counts renderers dropped by layer distance and those that only cast shadows, not just
    // those outside the frustum.
    building_.culledRenderers += int32_t(renderers_.size()) - visible;
    building_.rekeyedRenderers += int32_t(opaqueOrder_.Rekeyed() - rekeyed);
    // Queued meshes have no grid id to remember an order by, so Finish is told where they begin.
    const size_t firstLoose = opaque_.Size();
    for (const QueuedMesh& q : queued_) {
        if (q.camera && q.camera != &camera) continue;
        // The shift needs a layer from 0 to 31.
        if (((mask >> q.layer) & 1) == 0) continue;
        // Queued meshes are not in the grid, so each one is tested against the frustum here.
        const Bounds b = RendererComponent::TransformBounds(q.mesh->GetBounds(), q.matrix);
        if (!GeometryUtility::TestPlanesAABB(planes, b)) continue;
        const Material* mat = q.material ? q.material.get() : RendererComponent::ErrorMaterial().get();
        DrawSink sink(opaque_, &transparent_, b, Vector3::Dot(b.center - frame.position, frame.forward), q.layer, 0,
                      true, true, false);
        sink.Add(q.mesh.get(), q.submesh, mat, q.matrix);
    }
    // Cell by cell from near to far, so the depth test rejects hidden fragments early (fill
    // rate is what phones and software rasterisers run out of first); inside a cell by
    // state, in the order kept between frames.
    opaqueOrder_.Finish(opaque_, firstLoose, [&](int32_t group) {
        const Bounds& b = group < RendererGrid::kWideCell ? grid_.CellBounds(group)
                                                          : grid_.BoundsOf(group - RendererGrid::kWideCell);
        // Depth along the view direction at the centre of the box, the same measure as used for
        // single items.
        return Vector3::Dot(b.center - frame.position, frame.forward);
    });
}

// Adds another copy of each opaque mesh item a projector touches, drawn with the projector's
// material. It therefore needs opaque_ to be filled already, and transparent_ must be sorted
// afterwards.
void RenderModule::AddProjectedPasses() {
    projectors_.clear();
    projectorBounds_.clear();
    projectorIgnore_.clear();
    for (Projector* p : Projector::AllProjectors()) {
        if (!p->IsActiveAndEnabled() || !p->GetMaterial()) continue;
        // DrawItem keeps the projector's index as int16_t, so the highest index handed out is
        // 32766.
        if (projectors_.size() >= 0x7FFF) break;
        // The three arrays are parallel: index p means the same projector in each, and is also
        // what the draw item carries.
        projectors_.push_back(ProjectorData{p->WorldToProjectorClip(), p->GetMaterial().get()});
        projectorBounds_.push_back(p->WorldBounds());
        projectorIgnore_.push_back(p->IgnoreLayers());
    }
    if (projectors_.empty()) return;
    // Projected passes draw after the opaque geometry they land on, before transparent.
    const size_t opaqueCount = opaque_.Size();
    for (size_t p = 0; p < projectors_.size(); ++p)
        for (size_t i = 0; i < opaqueCount; ++i) {
            // The reference stays good through the loop body because the copies go to transparent_
            // and opaque_ does not grow.
            const DrawItem& d = opaque_.Items()[i];
            if (d.kind != GeometryKind::Mesh || ((projectorIgnore_[p] >> d.layer) & 1)) continue;
            // Box against box, so an item may be taken that the slanted frustum does not really
            // reach; that costs a draw but misses nothing.
            if (!d.bounds.Intersects(projectorBounds_[p])) continue;
            const int32_t queue = projectors_[p].material->RenderQueueValue();
            DrawItem& copy = transparent_.Add(DrawList::TransparentKey(queue, d.sortingOrder, d.depth));
            // The whole item is copied first; material, projector and queue must be set after it
            // or they would be overwritten.
            copy = d;
            copy.material = projectors_[p].material;
            copy.projector = int16_t(p);
            copy.queue = queue;
        }
    // Their queue sits just below the transparent one, so their keys put them first.
}

void RenderModule::SetUpLights(CameraFrame& frame) {
    frame.ambient = RenderSettings::AmbientLight() * RenderSettings::AmbientIntensity();
    if (Light* sun = RenderSettings::Sun(); sun && sun->IsActiveAndEnabled()) {
        frame.sunEnabled = true;
        // The light shines along its forward axis, so the direction towards it is the opposite.
        frame.toSun = -(sun->GetTransform()->Forward().Normalized());
        frame.sunColor = sun->GetColor() * sun->Intensity();
    }
    // The nearest point lights to the camera.
    const int32_t budget = std::min(QualitySettings::Current().pixelLightCount, CameraFrame::kMaxPointLights);
    // Squared distances parallel to frame.pointLights, both kept sorted from near to far.
    float dist[CameraFrame::kMaxPointLights];
    frame.pointLightCount = 0;
    for (Light* l : Light::AllLights()) {
        // Any light that is not directional takes part as a point light.
        if (l->Type() == LightType::Directional || !l->IsActiveAndEnabled() || budget <= 0) continue;
        const Vector3 p = l->GetTransform()->Position();
        const float d = (p - frame.position).SqrMagnitude();
        int32_t n = frame.pointLightCount;
        // The list is full and this light is no nearer than its last entry. A budget of 0 has been
        // skipped above, so n - 1 is a valid index here.
        if (n == budget && d >= dist[n - 1]) continue;
        if (n < budget) ++frame.pointLightCount;
        // Starts at the free place, or at the last entry when full, and shifts farther lights
        // back. With budget 2 and distances 4 and 9, a new 1 moves 4 to the second place, drops 9
        // and goes first.
        int32_t at = std::min(n, budget - 1);
        while (at > 0 && dist[at - 1] > d) {
            dist[at] = dist[at - 1];
            frame.pointLights[at] = frame.pointLights[at - 1];
            --at;
        }
        dist[at] = d;
        frame.pointLights[at] = PointLightData{p, l->Range(), l->GetColor() * l->Intensity()};
    }
    frame.fog = RenderSettings::Fog();
    frame.fogMode = int32_t(RenderSettings::GetFogMode());
    frame.fogColor = RenderSettings::FogColor();
    frame.fogStart = RenderSettings::FogStartDistance();
    frame.fogEnd = RenderSettings::FogEndDistance();
    frame.fogDensity = RenderSettings::FogDensity();
}

void RenderModule::SetUpShadows(const Camera& camera, CameraFrame& frame) {
    shadowCasters_.Clear();
    Light* sun = RenderSettings::Sun();
    const QualityLevel& q = QualitySettings::Current();
    // The early returns leave the frame's shadow fields at their defaults and the caster list
    // empty.
    if (!sun || !sun->IsActiveAndEnabled() || sun->Shadows() == LightShadows::None || !q.shadows) return;
    const float distance = std::min(QualitySettings::ShadowDistance(), camera.FarClipPlane());
    // Also covers a shadow distance of 0: there is no slice of the view left to shadow.
    if (distance <= camera.NearClipPlane()) return;

    // A sphere around the camera's view out to the shadow distance, seen from the sun.
    const auto nearC = camera.CalculateFrustumCorners(Rect(0, 0, 1, 1), camera.NearClipPlane());
    const auto farC = camera.CalculateFrustumCorners(Rect(0, 0, 1, 1), distance);
    Vector3 centre = Vector3::Zero();
    for (int i = 0; i < 4; ++i) centre += nearC[size_t(i)] + farC[size_t(i)];
    centre = centre / 8.0f;
    float radius = 0;
    for (int i = 0; i < 4; ++i)
        radius = std::max({radius, (nearC[size_t(i)] - centre).Magnitude(), (farC[size_t(i)] - centre).Magnitude()});
    // The radius depends on the shape of the view, not on where the camera stands. Rounding up,
    // say 31.2 to 32, absorbs small numeric differences, so the texel size stays constant while
    // the camera moves.
    radius = std::ceil(radius);
    const Quaternion rot = sun->GetTransform()->Rotation();
    // Snap the centre to whole shadow texels so the map does not shimmer as the camera moves.
    const float texel = 2.0f * radius / float(q.shadowResolution);
    // Snapping is done in the sun's own axes, where x and y run along the map's texels. z is depth
    // and needs no snapping. With radius 32 and 2048 texels the step is 64 / 2048 = 0.03125.
    Vector3 lc = Quaternion::Inverse(rot) * centre;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    centre = rot * lc;
    const float depthRange = radius + 200.0f;  // casters between the sun and the view
    const Matrix4x4 view = Matrix4x4::TRS(centre, rot, Vector3::One()).Inverse();
    // The near plane lies behind the centre, towards the sun: for radius 32 the range is -232 to
    // 32, so tall casters outside the sphere still throw shadows into it.
    const Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, -depthRange, radius);
    frame.shadows = true;
    frame.shadowViewProjection = proj * view;
    frame.shadowResolution = q.shadowResolution;
    frame.shadowStrength = sun->ShadowStrength();
    frame.shadowBias = sun->ShadowBias();
    frame.softShadows = sun->Shadows() == LightShadows::Soft;

    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(frame.shadowViewProjection);
    // A caster's layer has to be enabled for both the sun and the camera.
    const int32_t mask = sun->CullingMask() & camera.CullingMask();
    // Only what lies in the sun's own view of the shadowed volume; the sink keeps solid meshes.
    grid_.Query(planes, mask, [&](int32_t id) {
        RendererComponent* r = gridOwner_[size_t(id)];
        if (!r->CastShadows()) return;
        // Without a transparent list, and with depth and sorting order 0, since no camera order is
        // needed for casters.
        DrawSink sink(shadowCasters_, nullptr, grid_.BoundsOf(id), 0, grid_.LayerOf(id), 0, true, false,
                      r->ShadowCasting() == ShadowCastingMode::ShadowsOnly);
        r->CollectDraws(sink);
    });
    building_.shadowCasters += int32_t(shadowCasters_.Size());
    frame.shadowCasters = &shadowCasters_;
}

void RenderModule::RenderCamera(Camera& camera, bool timed) {
    if (timed) FrameTiming::Mark(FrameStage::DrawingPreparation);
    Camera::SetCurrent(&camera);
    // Comes before the frame's target is chosen, because a camera with effects has to draw into a
    // texture instead.
    CollectImageEffects(camera);
    CameraFrame frame;
    frame.camera = &camera;
    frame.view = camera.WorldToCameraMatrix();
    frame.projection = camera.ProjectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.position = camera.GetTransform()->Position();
    frame.forward = camera.GetTransform()->Forward();
    frame.pixelRect = camera.PixelRect();
    frame.target = camera.TargetTexture().get();
    // The camera's real target, null for the screen, is remembered because frame.target may be
    // redirected below.
    RenderTexture* const destination = frame.target;
    std::shared_ptr<RenderTexture> source;
    if (!effects_.empty()) {
        // The effects read the camera's image from a texture the size of its target.
        source = RenderTexture::GetTemporary(destination ? destination->Width() : Screen::Width(),
                                             destination ? destination->Height() : Screen::Height());
        frame.target = source.get();
    }
    frame.clearFlags = int32_t(camera.ClearFlags());
    frame.background = camera.BackgroundColor();
    frame.skybox = RenderSettings::Skybox().get();
    frame.time = Time::GetTime();
    // Needs frame.position, set above, to rank the lights.
    SetUpLights(frame);
    CollectVisible(camera, frame);
    AddProjectedPasses();
    // Only now is transparent_ complete, with both the visible items and the projected copies in
    // it.
    transparent_.SortByKey();
    SetUpShadows(camera, frame);
    frame.opaque = &opaque_;
    frame.transparent = &transparent_;
    frame.projectors = projectors_;
    frame.debugLines = Debug::Lines();
    building_.opaqueItems += int32_t(opaque_.Size());
    building_.transparentItems += int32_t(transparent_.Size());
    ++building_.cameras;
    if (timed) FrameTiming::Mark(FrameStage::Drawing);
    // The frame refers to member lists, so the renderer has to finish with them before this method
    // runs for another camera.
    renderer_->DrawCamera(frame);
    if (source) ApplyImageEffects(std::move(source), destination);
}

void RenderModule::CollectImageEffects(const Camera& camera) {
    effects_.clear();
    for (auto& c : camera.GetGameObject()->Components()) {
        if (!c || c->IsDestroyed() || !c->TypeInfo().isBehaviour) continue;
        // A set bit means the type does not provide that callback, so it would only cost a pass.
        if (c->TypeInfo().missingCallbacks & kCallOnRenderImage) continue;
        // Ids are stored instead of pointers because one effect may destroy another before its
        // turn; ApplyImageEffects looks each one up again.
        if (static_cast<Behaviour*>(c.get())->IsActiveAndEnabled()) effects_.push_back(c->Id());
    }
}

void RenderModule::ApplyImageEffects(std::shared_ptr<RenderTexture> source, RenderTexture* destination) {
    // In component order, each effect's output feeding the next; the last one writes the
    // camera's target.
    for (size_t i = 0; i < effects_.size(); ++i) {
        // Two effects run as source to temporary, then temporary to destination. The last one
        // writes straight to the target, which saves a final copy.
        const bool last = i + 1 == effects_.size();
        std::shared_ptr<RenderTexture> next =
            last ? nullptr : RenderTexture::GetTemporary(source->Width(), source->Height());
        RenderTexture* out = last ? destination : next.get();
        auto* b = static_cast<Behaviour*>(HandleTable::Resolve(effects_[i]));
        if (b && b->IsActiveAndEnabled())
            detail::Guarded(b, "OnRenderImage", [&] { b->OnRenderImage(source.get(), out); });
        else
            renderer_->Blit(source.get(), out, nullptr);  // one that went away passes the image on
        // Released only after the effect has read it. The output then becomes the next input, and
        // after the last effect source is null.
        RenderTexture::ReleaseTemporary(source);
        source = std::move(next);
    }
}

void RenderModule::CaptureRequested() {
    // Taking the request removes it, so one that fails below is not tried again in the next frame.
    std::optional<ScreenCapture::Request> req = ScreenCapture::TakePending();
    if (!req) return;
    if (renderer_->IsNull()) {
        Log::Errorf("ScreenCapture: '{}' needs a GL renderer (a window or an offscreen context); no file written",
                    req->path);
        return;
    }
    const int32_t w = Screen::Width(), h = Screen::Height();
    ImageData image;
    // At normal size the frame already drawn is read back as it is.
    if (req->superSize <= 1) {
        if (!renderer_->ReadPixels(nullptr, 0, 0, w, h, image)) return;
        ScreenCapture::WritePng(req->path, image);
        return;
    }
    // Draw the frame again at the larger size: cameras, then the GUI scaled up.
    const int32_t s = req->superSize;
    auto* gl = dynamic_cast<GlRenderer*>(renderer_.get());
    if (!gl) return;
    // Both sizes have to change: Screen drives the camera rectangles and effect textures, the
    // override drives the GL output. At 1920x1080 with factor 2 both become 3840x2160.
    Screen::SetSize(w * s, h * s);
    gl->PushScreenOverride(w * s, h * s);
    SyncIndex();
    for (Camera* c : cameraOrder_)
        if (Object::IsAlive(c) && c->IsActiveAndEnabled()) RenderCamera(*c);
    Camera::SetCurrent(nullptr);
    if (ImGuiLayer* gui = ImGuiLayer::Get()) gui->RenderLastDrawData(float(s));
    const bool ok = renderer_->ReadPixels(nullptr, 0, 0, w * s, h * s, image);
    // The normal size returns whether or not the read succeeded, and before the file is written.
    gl->PopScreenOverride();
    Screen::SetSize(w, h);
    if (ok) ScreenCapture::WritePng(req->path, image);
}

}  // namespace engine
