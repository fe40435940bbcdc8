#pragma once
// The looks of the city's people: civilians (men and women in everyday clothes), gang members
// (one colour: bandanas and hoodies) and police (a dark-blue uniform and a peaked cap). Each
// look is drawn on the humanoid skeleton, and falls as a ragdoll drawn the same way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/animation/HumanoidSkeleton.h"
#include "engine/math/Color.h"
#include "engine/object/Handle.h"

namespace engine {
class Animator;
class GameObject;
class SkinnedMeshRenderer;
}  // namespace engine

namespace Content {

enum class NpcGroup : int32_t { Civilian = 0, Gang, Police, Count };

// What a look wears beyond its colours.
enum class NpcHair : int32_t { Short = 0, Long, Bun, Shaved };
enum class NpcHeadwear : int32_t { None = 0, Bandana, Hood, PeakedCap, Beanie };
enum class NpcTop : int32_t { Shirt = 0, Hoodie, Jacket, Uniform };
enum class NpcLegs : int32_t { Trousers = 0, Skirt, Shorts };

struct NpcLook {
    std::string name;  // unique; part of the ragdoll's template name
    NpcGroup group = NpcGroup::Civilian;
    bool woman = false;
    HumanoidLook colours;
    NpcHair hair = NpcHair::Short;
    NpcHeadwear headwear = NpcHeadwear::None;
    NpcTop top = NpcTop::Shirt;
    NpcLegs legs = NpcLegs::Trousers;
    // The bandana or hood, a jacket's open front, the uniform's badge and cap band.
    engine::Color accent{0.8f, 0.8f, 0.8f};
};

class NpcLooks {
public:
    static constexpr std::string_view kRagdollPrefix = "Prefab/NPC/Ragdoll/";
    // The object under the model holding the drawn parts.
    static constexpr std::string_view kDrawnName = "Model";

    // The looks of a group, never empty; the same on every run.
    static const std::vector<NpcLook>& Looks(NpcGroup group);
    // One of the group's looks by a number (a spawn's index or seed), wrapping around.
    static const NpcLook& Pick(NpcGroup group, uint32_t seed);
    // A look by name, or none.
    static const NpcLook* Find(std::string_view name);

    // The look's drawn parts as one renderer on holder, riding the bones model holds.
    static engine::SkinnedMeshRenderer* AddDrawn(engine::GameObject& holder, engine::GameObject& model,
                                                 const NpcLook& look);
    // A body model on root: the skeleton's bones, the drawn parts on a "Model" child and an
    // animator with the skeleton's avatar (no controller: the caller sets one).
    static engine::Animator* BuildModel(engine::GameObject& root, const NpcLook& look);
    // The same model with the humanoid ragdoll's bodies and joints on "SmallDynamic", its
    // animator switched off (the wake-up turns it on).
    static void BuildRagdoll(engine::GameObject& root, const NpcLook& look);

    // "Prefab/NPC/Ragdoll/<name>".
    static std::string RagdollTemplateName(const NpcLook& look);
    // The look's ragdoll template, registered on first use.
    static engine::Handle<engine::GameObject> Ragdoll(const NpcLook& look);
    // Every look's ragdoll template; idempotent.
    static void RegisterTemplates();
};

}  // namespace Content
