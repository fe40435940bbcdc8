/*
 * Gives compile-time strings that lead from a model's root down to single bones, one child name
 * per slash-separated step. Each path is written out in full, so renaming or moving a bone in the
 * skeleton means changing every constant whose path runs through it.
 */
#pragma once
// Paths of the character skeleton's bones below a model's root object.
namespace Game::Character {

class BipPath {
public:
    static constexpr const char* Pelvis = "metarig/Bip001/Bip001 Pelvis";
    // In this skeleton the thighs hang from the spine bone, not directly from the pelvis, so the
    // spine step has to stay in the leg paths.
    static constexpr const char* LeftHips = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 L Thigh";
    static constexpr const char* LeftKnee = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 L Thigh/Bip001 L Calf";
    static constexpr const char* LeftFoot =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 L Thigh/Bip001 L Calf/Bip001 L Foot";
    static constexpr const char* RightHips = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 R Thigh";
    static constexpr const char* RightKnee = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 R Thigh/Bip001 R Calf";
    static constexpr const char* RightFoot =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 R Thigh/Bip001 R Calf/Bip001 R Foot";
    // Adjacent literals are joined into one string. The space that ends the first piece belongs to
    // the bone name "Bip001 L UpperArm"; without it the path would name another bone.
    static constexpr const char* LeftElbow =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 L Clavicle/Bip001 L "
        "UpperArm/Bip001 L Forearm";
    static constexpr const char* LeftArm =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 L Clavicle/Bip001 L UpperArm";
    static constexpr const char* RightElbow =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 R Clavicle/Bip001 R "
        "UpperArm/Bip001 R Forearm";
    static constexpr const char* RightArm =
        "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 R Clavicle/Bip001 R UpperArm";
    // Ends at the first spine bone, the parent of both thighs and of Spine1.
    static constexpr const char* MiddleSpine = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine";
    static constexpr const char* Head = "metarig/Bip001/Bip001 Pelvis/Bip001 Spine/Bip001 Spine1/Bip001 Neck/Bip001 Head";
};

}  // namespace Game::Character
