/*
 * Registers the biped clips, then the humanoid template, then the ragdoll template, which alone
 * receives the layer passed in.
 */
#include "content/animation/AnimationContent.h"

#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidRagdoll.h"
#include "content/animation/HumanoidSkeleton.h"

namespace Content {

void AnimationContent::Register(int32_t ragdollLayer) {
    HumanoidClips::Register();
    HumanoidSkeleton::RegisterTemplate();
    HumanoidRagdoll::RegisterTemplate(ragdollLayer);
}

}  // namespace Content
