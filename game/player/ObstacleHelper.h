#pragma once
// Finds what stands in front of a body and how high it is: one ray ahead for a steep face,
// one ray down just behind that face for its top. The height sorts it into a vault (low or
// medium), something too high to vault, or nothing.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace Game::Character {

enum class ObstacleType : int32_t { None = 0, ObstacleLow = 1, ObstacleMedium = 2, ObstacleHigh = 3 };

struct Obstacle {
    ObstacleType Type = ObstacleType::None;
    engine::Vector3 WallPoint;   // on top of the obstacle
    engine::Vector3 WallNormal;  // of its face
    float Height = 0;            // of the downward probe until it met the top
    float Distance = 0;          // to the face
};

class ObstacleHelper {
public:
    static constexpr float HeightObstacleLow = 1;
    static constexpr float HeightObstacleMid = 1.5f;
    static constexpr float HeightObstacleHigh = 3;
    static constexpr float HeightCharacter = 2;
    // The face ray starts this far above the feet.
    static constexpr float FaceRayLift = 0.5f;
    // The top probe comes down this far beyond the face.
    static constexpr float TopProbeInset = 0.25f;
    // A face is steep when dot(normal, up) is below this.
    static constexpr float SteepFaceDot = 0.2f;

    static Obstacle FindObstacle(const engine::Vector3& pos, const engine::Vector3& dir, float maxDistance,
                                 float maxHeight, int32_t layerMask);
    // None without room to stand on the top; else by the top's height over the ground.
    static ObstacleType GetType(const engine::Vector3& ground, const engine::Vector3& wall);
};

}  // namespace Game::Character
