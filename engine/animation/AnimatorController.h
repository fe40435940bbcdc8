#pragma once
// A controller as read from a controller file: parameters, layers, states with clips or
// blend trees, transitions and behaviour names. Immutable and shared by the animators
// that use it; each animator keeps its own parameter values and playheads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/BlendTree.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class AnimatorControllerParameterType : int32_t { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode : int32_t { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

std::string_view AnimatorControllerParameterTypeName(AnimatorControllerParameterType type);
std::string_view AnimatorConditionModeName(AnimatorConditionMode mode);

struct AnimatorControllerParameter {
    std::string name;
    int32_t nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int32_t defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    int32_t parameter = -1;  // index into the parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorStateTransition {
    int32_t destinationState = -1;    // index into the layer's states
    int32_t destinationMachine = -1;  // set when the target is a state machine (entered at its default state)
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;        // normalised time of the source state
    float duration = 0;        // seconds, or a fraction of the source state when not fixed
    bool hasFixedDuration = true;
    float offset = 0;          // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
    int32_t nameHash = 0;
};

struct BlendChildMotion {
    int32_t clip = -1;  // index into the controller's clips
    float threshold = 0;
    Vector2 position;
};

struct AnimatorMotion {
    bool isBlendTree = false;
    int32_t clip = -1;  // single clip
    BlendTreeType blendType = BlendTreeType::Simple1D;
    int32_t parameterX = -1, parameterY = -1;
    std::vector<BlendChildMotion> children;  // 1-D trees sorted by threshold
};

struct AnimatorState {
    std::string name;
    int32_t nameHash = 0, fullPathHash = 0, tagHash = 0;
    std::string tag;
    float speed = 1;
    int32_t speedParameter = -1;  // float parameter multiplying the speed
    bool loop = false;
    AnimatorMotion motion;
    std::vector<int32_t> behaviours;  // behaviour slots
    int32_t machine = -1;             // the group of states it belongs to, if any
    std::vector<AnimatorStateTransition> transitions;
};

struct AnimatorStateMachine {
    std::string name;
    int32_t pathHash = 0;  // hash of "Layer.Machine"
    int32_t defaultState = -1;
    std::vector<int32_t> behaviours;
};

struct AnimatorControllerLayer {
    std::string name;
    int32_t pathHash = 0;
    float defaultWeight = 1;
    bool ikPass = false;
    int32_t defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    std::vector<AnimatorStateMachine> machines;
    std::vector<int32_t> behaviours;  // on the layer's own state machine
};

class AnimatorController {
public:
    const std::string& Name() const { return name_; }
    const std::vector<AnimatorControllerParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& Layers() const { return layers_; }
    const std::vector<std::shared_ptr<const AnimationClip>>& AnimationClips() const { return clips_; }
    // Registered behaviour name of every behaviour slot.
    const std::vector<std::string>& BehaviourSlots() const { return behaviourSlots_; }

    int32_t ParameterIndex(int32_t nameHash) const;
    int32_t ParameterIndex(std::string_view name) const;
    // By short name or "Layer.State" hash; -1 when absent.
    int32_t StateIndex(int32_t layer, int32_t hash) const;
    int32_t LayerIndex(std::string_view name) const;
    // The first behaviour name without a registration, or empty.
    std::string FirstUnregisteredBehaviour() const;

    // Reads controller JSON; on refusal returns null and a message naming the culprit.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string name,
                                                           std::string& error);
    // Resource name such as "Controllers/Player"; refusals are logged. Parsed once per text.
    static std::shared_ptr<const AnimatorController> Load(std::string_view resourceName);
    static void ClearCache();

private:
    friend class AnimatorControllerReader;
    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<std::pair<int32_t, int32_t>> parameterByHash_;  // sorted (hash, index)
    std::vector<AnimatorControllerLayer> layers_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::vector<std::string> behaviourSlots_;
};

}  // namespace engine
