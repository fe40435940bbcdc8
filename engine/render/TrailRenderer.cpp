/*
 * Builds the ribbon mesh for a trail from a timed list of points. PrepareFrame does the work: it
 * advances the clock, drops expired points, moves or adds the head, then rebuilds the mesh.
 * WorldBounds and CollectDraws only read that mesh, so they show the state of the last
 * PrepareFrame or Clear.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/object/Engine.h"
#include "engine/object/Transform.h"

namespace engine {

namespace {
// Made on the first call and then shared, so a change to this material shows on every trail still
// using it.
const std::shared_ptr<Material>& DefaultTrailMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>("Sprites/Default");
        d->SetName("Default-Trail");
        return d;
    }();
    return m;
}
}  // namespace

TrailRenderer::TrailRenderer() {
    SetSharedMaterial(DefaultTrailMaterial());
    SetCastShadows(false);
}

void TrailRenderer::Clear() {
    points_.clear();
    mesh_->Clear();
}

void TrailRenderer::PrepareFrame(float dt) {
    clock_ += dt;
    // Drop expired points from the old end.
    size_t expired = 0;
    while (expired < points_.size() && clock_ - points_[expired].birth > time_) ++expired;
    if (expired > 0) points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(expired));

    if (emitting_) {
        const Vector3 here = GetTransform()->Position();
        if (points_.empty()) {
            points_.push_back({here, clock_});
            points_.push_back({here, clock_});  // the moving head
        } else {
            // The last point rides with the object and has its birth renewed, so its age is zero
            // while emitting.
            Point& head = points_.back();
            head.position = here;
            head.birth = clock_;
            const Vector3& anchor = points_.size() >= 2 ? points_[points_.size() - 2].position : head.position;
            // With spacing 0.1 and the last fixed point at x = 0, heads at 0.04 and 0.08 only
            // slide. At 0.12 the head stays as a fixed point and a new head starts on top of it.
            if ((here - anchor).Magnitude() >= minVertexDistance_) points_.push_back({here, clock_});
        }
    }
    // Waits for the last point to expire, so the tail fades out before the object goes.
    if (points_.empty() && autodestruct_ && !emitting_) {
        Engine::Get().Destroy(GetGameObject());
        return;
    }

    scratch_.clear();
    for (const Point& p : points_) scratch_.push_back(p.position);
    // The small floor avoids dividing by zero. With a life of 5, a point 1.25 seconds old has age
    // 0.25, so widths 1 to 0 give 0.75.
    const float now = clock_, life = time_ > 0 ? time_ : 1e-3f;
    BuildRibbon(
        mesh_.Get(), scratch_.data(), int32_t(scratch_.size()), false,
        [&](int32_t i, float) {
            const float age = std::clamp((now - points_[size_t(i)].birth) / life, 0.0f, 1.0f);
            return startWidth_ + (endWidth_ - startWidth_) * age;
        },
        [&](int32_t i, float) {
            const float age = std::clamp((now - points_[size_t(i)].birth) / life, 0.0f, 1.0f);
            return Color::LerpUnclamped(startColor_, endColor_, age);
        },
        false);
    mesh_.SetBuilt();
}

Bounds TrailRenderer::WorldBounds() const {
    if (mesh_->VertexCount() == 0) return Bounds(GetTransform()->Position(), Vector3::Zero());
    return mesh_->GetBounds();
}

void TrailRenderer::CollectDraws(DrawSink& sink) const {
    if (mesh_->VertexCount() == 0) return;
    // Identity, because the points were taken from Position() and must not be moved by the object
    // again.
    sink.Add(&mesh_.Get(), 0, MaterialAt(0), Matrix4x4::Identity(), GeometryKind::Ribbon);
}

}  // namespace engine
