#pragma once
// Quality levels 0..9. Levels 0..5 behave as 6 (the lowest a phone of today gets); indices
// outside 0..9 are clamped. The level picks shadow and particle budgets.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
    const char* name;
    bool shadows;
    int32_t shadowResolution;  // texels per side of the sun's map
    float shadowDistance;      // metres from the camera that get shadows
    int32_t pixelLightCount;   // point lights per camera
    float lodBias;
    float particleBudget;      // multiplier on particle emission
    int32_t antiAliasing;
};

class QualitySettings {
public:
    static constexpr int32_t kLevelCount = 10;

    static int32_t GetQualityLevel();
    // applyExpensiveChanges is accepted for callers' sake; every change applies at the next frame.
    static void SetQualityLevel(int32_t index, bool applyExpensiveChanges = true);
    static std::vector<std::string> Names();
    // The settings that take effect at a level (after the 0..5 -> 6 rule and clamping).
    static const QualityLevel& Effective(int32_t index);
    static const QualityLevel& Current() { return Effective(GetQualityLevel()); }

    static float ShadowDistance();
    static void SetShadowDistance(float d);  // overrides the level's until the level changes
    static void Reset();
};

}  // namespace engine
