#pragma once
// Limb ends and bend hints that inverse kinematics can pull toward a point.
#include <cstdint>

namespace engine {

enum class AvatarIKGoal : int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint : int32_t { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };

constexpr int32_t kIKGoalCount = 4;

}  // namespace engine
