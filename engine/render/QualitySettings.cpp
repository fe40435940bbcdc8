/*
 * Keeps the chosen level and an optional shadow distance in one process-wide State and answers
 * from a constant table. The stored index and the row in use can differ, because Effective raises
 * low levels. Changing the level discards the distance, so SetShadowDistance has to follow
 * SetQualityLevel to have an effect.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
// The row number is the level, so the order matters. The first six rows only contribute their
// names.
constexpr QualityLevel kLevels[QualitySettings::kLevelCount] = {
    {"Fastest", false, 512, 20, 0, 0.3f, 0.25f, 0},  {"Fast", false, 512, 20, 0, 0.4f, 0.3f, 0},
    {"Simple", false, 512, 30, 1, 0.5f, 0.4f, 0},    {"Good", true, 512, 30, 1, 0.6f, 0.5f, 0},
    {"Beautiful", true, 1024, 40, 2, 0.7f, 0.6f, 0}, {"Fantastic", true, 1024, 40, 2, 0.8f, 0.7f, 0},
    {"Low", true, 1024, 40, 2, 1.0f, 0.75f, 0},      {"Medium", true, 1024, 60, 4, 1.0f, 1.0f, 0},
    {"High", true, 2048, 80, 6, 1.5f, 1.0f, 2},      {"Ultra", true, 2048, 120, 8, 2.0f, 1.0f, 4},
};
struct State {
    int32_t level = 7;
    float shadowDistance = -1;  // < 0: the level's
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int32_t QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int32_t index, bool) {
    S().level = std::clamp(index, 0, kLevelCount - 1);
    S().shadowDistance = -1;
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> out;
    for (const QualityLevel& l : kLevels) out.emplace_back(l.name);
    return out;
}

const QualityLevel& QualitySettings::Effective(int32_t index) {
    index = std::clamp(index, 0, kLevelCount - 1);
    // Level 2 reads row 6 while GetQualityLevel still reports 2.
    return kLevels[std::max(index, 6)];
}

float QualitySettings::ShadowDistance() {
    return S().shadowDistance >= 0 ? S().shadowDistance : Current().shadowDistance;
}
// Zero is a real override; a negative value would be taken for none, hence the limit.
void QualitySettings::SetShadowDistance(float d) { S().shadowDistance = std::max(d, 0.0f); }
void QualitySettings::Reset() { S() = State{}; }

}  // namespace engine
