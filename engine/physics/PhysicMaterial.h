#pragma once
// Surface properties of a collider, shared between colliders like an asset.
#include <cstdint>
#include <string>

namespace engine {

// When two colliders disagree the larger priority wins: Average < Minimum < Multiply < Maximum.
enum class PhysicMaterialCombine : int32_t { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

const char* PhysicMaterialCombineName(PhysicMaterialCombine mode);

class PhysicMaterial {
public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    float DynamicFriction() const { return dynamicFriction_; }
    void SetDynamicFriction(float v);
    float StaticFriction() const { return staticFriction_; }
    void SetStaticFriction(float v);
    float Bounciness() const { return bounciness_; }
    void SetBounciness(float v);
    PhysicMaterialCombine FrictionCombine() const { return frictionCombine_; }
    void SetFrictionCombine(PhysicMaterialCombine c) { frictionCombine_ = c; }
    PhysicMaterialCombine BounceCombine() const { return bounceCombine_; }
    void SetBounceCombine(PhysicMaterialCombine c) { bounceCombine_ = c; }

    // The material every collider without one uses.
    static const PhysicMaterial& Default();
    // The combined value of a and b under the winning mode of ma and mb.
    static float Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb);

private:
    std::string name_;
    float dynamicFriction_ = 0.6f;
    float staticFriction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicMaterialCombine frictionCombine_ = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine_ = PhysicMaterialCombine::Average;
};

}  // namespace engine
