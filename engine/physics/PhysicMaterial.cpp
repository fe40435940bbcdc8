/*
 * Guards the surface values of a material and merges the values of two touching materials into
 * one. Setters clamp to a range, while Combine first picks one mode by rank and then applies it.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// The rank differs from the enum's numbers: Multiply is 1 there and Minimum 2, yet Multiply
// outranks Minimum.
int Priority(PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}

float Checked(float v, float lo, float hi, const char* what, float fallback) {
    // Tested first because clamp would let NaN through. Infinity is refused too, not clamped; a
    // finite bounciness of 1.5 becomes 1.
    if (!std::isfinite(v)) {
        Log::Errorf("PhysicMaterial {} must be a finite number, got {}", what, v);
        return fallback;
    }
    return std::clamp(v, lo, hi);
}
}  // namespace

const char* PhysicMaterialCombineName(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return "Average";
        case PhysicMaterialCombine::Multiply: return "Multiply";
        case PhysicMaterialCombine::Minimum: return "Minimum";
        case PhysicMaterialCombine::Maximum: return "Maximum";
    }
    return "Average";
}

// The current value is passed as the fallback, so a refused number changes nothing.
void PhysicMaterial::SetDynamicFriction(float v) { dynamicFriction_ = Checked(v, 0.f, 1e6f, "dynamicFriction", dynamicFriction_); }
void PhysicMaterial::SetStaticFriction(float v) { staticFriction_ = Checked(v, 0.f, 1e6f, "staticFriction", staticFriction_); }
void PhysicMaterial::SetBounciness(float v) { bounciness_ = Checked(v, 0.f, 1.f, "bounciness", bounciness_); }

const PhysicMaterial& PhysicMaterial::Default() {
    static const PhysicMaterial material("Default");
    return material;
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    // Equal ranks mean equal modes, so swapping the two sides gives the same result. A value of
    // 0.6 with Average against 0.2 with Multiply uses Multiply and gives 0.12.
    PhysicMaterialCombine mode = Priority(ma) >= Priority(mb) ? ma : mb;
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

}  // namespace engine
