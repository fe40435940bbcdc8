#pragma once
// A rig description shared by animators: for a humanoid, which bone path plays which role.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/HumanBodyBones.h"

namespace engine {

class Avatar {
public:
    Avatar() = default;
    explicit Avatar(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    // Human once at least the hips, spine, head and the four limbs are mapped.
    bool IsHuman() const;
    bool IsValid() const { return true; }

    // Path from the animator's object, as Transform::Find takes it; empty when unmapped.
    const std::string& BonePath(HumanBodyBones bone) const;
    void SetBonePath(HumanBodyBones bone, std::string path);

    static std::shared_ptr<Avatar> Create(std::string name) { return std::make_shared<Avatar>(std::move(name)); }

private:
    std::string name_;
    std::array<std::string, kHumanBoneCount> paths_;
};

}  // namespace engine
