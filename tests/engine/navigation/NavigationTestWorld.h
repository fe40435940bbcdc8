#pragma once
// A headless engine with a baked test floor: 20 x 20 m at y = 0 with a 4 x 2 x 14 m
// box standing on it (x 8..12, z 3..17), leaving a gap of 3 m south and north of it.
// Agents (radius 0.4) keep 0.4 m clear of edges, so walkable space around the box
// starts at x 7.6 / 12.4 and z 2.6 / 17.4.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/DefaultModules.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

namespace engine::test {

inline NavMeshBuildSource Floor(float size = 20.0f, int32_t area = NavMesh::kWalkable) {
    return NavMeshBuildSource::Quad({size * 0.5f, 0.0f, size * 0.5f}, {size, size}, area);
}

inline NavMeshBuildSource BoxAt(const Vector3& center, const Vector3& size, int32_t area = NavMesh::kWalkable) {
    return NavMeshBuildSource::Box(Matrix4x4::Translate(center), size, area);
}

inline std::vector<NavMeshBuildSource> FloorWithBox() {
    return {Floor(), BoxAt({10.0f, 1.0f, 10.0f}, {4.0f, 2.0f, 14.0f})};
}

// Strictly inside the box's footprint, by more than `margin`.
inline bool InsideBox(const Vector3& p, float margin = 0.05f) {
    return p.x > 8.0f + margin && p.x < 12.0f - margin && p.z > 3.0f + margin && p.z < 17.0f - margin;
}

inline float FlatDistance(const Vector3& a, const Vector3& b) {
    return Vector3::Distance(Vector3(a.x, 0.0f, a.z), Vector3(b.x, 0.0f, b.z));
}

// Walks a polyline in 5 cm steps; true when a point lies inside the box footprint.
inline bool PolylineEntersBox(const std::vector<Vector3>& points, float margin = 0.05f) {
    for (size_t i = 1; i < points.size(); ++i) {
        const float len = FlatDistance(points[i - 1], points[i]);
        const int steps = std::max(1, int(len / 0.05f));
        for (int s = 0; s <= steps; ++s)
            if (InsideBox(Vector3::Lerp(points[i - 1], points[i], float(s) / float(steps)), margin)) return true;
    }
    return false;
}

inline std::vector<Vector3> CornersOf(const NavMeshPath& path) {
    return std::vector<Vector3>(path.Corners().begin(), path.Corners().end());
}

class NavigationWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineOptions{true});
        engine::InstallDefaultModules(*engine_);
        module_ = engine_->GetModule<NavigationModule>();
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { engine_.reset(); }

    std::shared_ptr<NavMeshData> Install(const std::vector<NavMeshBuildSource>& sources,
                                         const NavMeshBuildSettings& settings = {}) {
        std::shared_ptr<NavMeshData> data = NavMeshBuilder::Build(sources, settings);
        EXPECT_NE(data, nullptr);
        NavMesh::SetNavMeshData(data);
        return data;
    }

    NavMeshAgent* MakeAgent(const Vector3& position, const char* name = "Agent") {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->SetRadius(0.4f);
        return agent;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step(1.0 / 60.0);
    }

    // Steps until done() or maxFrames; the number of frames stepped.
    template <typename F>
    int StepUntil(F&& done, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            Step();
            if (done()) return i;
        }
        return maxFrames + 1;
    }

    std::unique_ptr<Engine> engine_;
    NavigationModule* module_ = nullptr;
};

}  // namespace engine::test
