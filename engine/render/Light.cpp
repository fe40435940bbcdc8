#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

std::span<Light* const> Light::AllLights() { return Lights(); }

void Light::OnEnable() {
    auto& v = Lights();
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Light::OnDisable() {
    auto& v = Lights();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace engine
