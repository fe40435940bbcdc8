#pragma once
// An 80 x 80 m block of 5 x 5 buildings (8 m boxes) with 8 m streets between them.
#include <algorithm>
#include <vector>

#include "engine/math/Random.h"
#include "engine/navigation/NavMeshBuilder.h"

namespace benchscene {

constexpr float kBlockSize = 80.0f;

inline std::vector<engine::NavMeshBuildSource> NavBlock() {
    using namespace engine;
    std::vector<NavMeshBuildSource> s;
    s.push_back(NavMeshBuildSource::Quad({kBlockSize / 2, 0, kBlockSize / 2}, {kBlockSize, kBlockSize}));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            s.push_back(NavMeshBuildSource::Box(Matrix4x4::Translate({8.0f + 16.0f * i, 2.0f, 8.0f + 16.0f * j}),
                                                {8, 4, 8}));
    return s;
}

// A point in a street: on the 16 m grid lines between the buildings.
inline engine::Vector3 StreetPoint(engine::RandomStream& r) {
    const float along = r.Range(1.0f, kBlockSize - 1.0f);
    const float across = 16.0f * float(r.Range(0, 6)) + r.Range(-1.5f, 1.5f);
    const float line = std::min(std::max(across, 1.0f), kBlockSize - 1.0f);
    return r.Value() < 0.5f ? engine::Vector3(along, 0, line) : engine::Vector3(line, 0, along);
}

}  // namespace benchscene
