/*
 * Plays a controller for one animator: Animator::Runtime keeps what lasts between evaluations, and
 * a short-lived AnimatorEvaluator works on it by reference. StepLayer moves a layer's playheads,
 * runs behaviour callbacks, picks transitions and records which stretch of which state was played.
 * MotionAndEvents turns those stretches into root motion and pending events, so it must follow
 * StepLayer and precede the next one. SamplePose builds the held pose from the playheads and blend
 * weights, and SolveIK then bends that pose, so it has to come after sampling. Parameters are
 * shared by the layers, while blend tree weights are shared between these passes through a small
 * memo.
 */
#pragma once
// Inside an animator: its per-copy playback state and the evaluation that steps the state
// machines, samples the pose, gathers root motion and events, and solves IK. Only
// Animator.cpp includes this.
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationBindings.h"
#include "engine/animation/AnimationPose.h"
#include "engine/animation/Animator.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace anim {

// Runs a callback; an exception is logged with the callback and its owner, named lazily.
template <typename W, typename F>
void Guarded(const char* what, W&& who, F&& f) {
    // The exception stops here, so one throwing behaviour does not keep the remaining callbacks or
    // the rest of the step from running.
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("Exception in {} of {}: {}", what, who(), e.what());
    } catch (...) {
        Log::Errorf("Exception in {} of {}", what, who());
    }
}

// The controller's parameter type decides which field counts: conditions read b for If and IfNot,
// i for Equals and NotEqual, and i or f for Greater and Less. A trigger is a b that
// ConsumeTriggers clears.
struct ParamValue {
    float f = 0;
    int32_t i = 0;
    bool b = false;
    float velocity = 0;  // damping state of floats
};

struct Playhead {
    int32_t state = -1;
    // Whole numbers count passes, so 2.25 is a quarter of the way through the third pass of a
    // looping state.
    float time = 0;  // normalised, not wrapped
    bool entered = false;  // entered during this evaluation, so it did not advance
};

// One stretch of normalised time that a state played during the current step. Advance fills in the
// range with weight 0; the end of StepLayer sets the weights so that they add up to 1.
struct Contribution {
    int32_t state = -1;
    float from = 0, to = 0;
    float weight = 0;
};

// PlayFixed gives its start time in seconds and CrossFadeFixed its duration in seconds. Play takes
// a normalised start time, and CrossFade a fraction of the current state's length.
enum class Request { None, Play, PlayFixed, CrossFade, CrossFadeFixed };

// Outside a transition only cur plays and next.state is -1. During one, cur is the source and next
// the destination; when the blend completes, next moves into cur with its time intact.
struct LayerRuntime {
    Playhead cur, next;
    bool transitioning = false;
    float transElapsed = 0, transDuration = 0;
    int32_t transHash = 0;
    bool transAny = false;
    float weight = 1;
    bool pendingEnter = true;
    Request request = Request::None;
    int32_t requestState = -1;
    float requestTime = Animator::kKeepTime;
    float requestDuration = 0;
    // A step advances at most cur and next, so the array has room for every stretch one step can
    // record.
    Contribution contributions[3];
    int32_t contributionCount = 0;

    // Share of next in the blend; cur has the rest. With 0.1 s elapsed of 0.4 s it is 0.25,
    // leaving 0.75 for cur. A zero duration counts as finished, which also avoids dividing by
    // zero.
    float BlendWeight() const {
        if (!transitioning) return 0;
        return transDuration > 0 ? Mathf::Clamp01(transElapsed / transDuration) : 1;
    }
};

// Position and rotation are in world space, and SolveLimb clamps both weights to 0..1 when it uses
// them.
struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
};
struct IKHint {
    Vector3 position;
    float weight = 0;
};

// The goal number picks the row, so rows must keep the order of the goals. Within a row the bones
// run from the limb's root to its tip, as SolveLimb expects.
constexpr HumanBodyBones kGoalBones[kIKGoalCount][3] = {
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand}};

}  // namespace anim

struct Animator::Runtime {
    using ParamValue = anim::ParamValue;
    using LayerRuntime = anim::LayerRuntime;
    using IKGoal = anim::IKGoal;
    using IKHint = anim::IKHint;
    std::vector<ParamValue> params;
    std::vector<LayerRuntime> layers;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    AnimationBindings bindings;
    // A binding of -1 marks a track with no bone here; SampleState skips it.
    std::vector<std::vector<int32_t>> clipTracks;  // per controller clip: track -> binding
    AnimationPose pose, layerPose;
    bool bound = false;
    bool poseValid = false;

    // Root motion of the last evaluation.
    Vector3 deltaPosition;
    Quaternion deltaRotation;
    Vector3 velocity, angularVelocity;
    Vector3 basePosition;
    Quaternion baseRotation;
    bool hadRootMotion = false;

    IKGoal goals[kIKGoalCount];
    IKHint hints[kIKGoalCount];
    Vector3 lookPosition;
    // lookWeight scales the body and head weights. clampWeight narrows the allowed turn: 0 permits
    // 180 degrees, 0.5 permits 90 and 1 permits none.
    float lookWeight = 0, bodyWeight = 0, headWeight = 1, eyesWeight = 0, clampWeight = 0.5f;
    // Binding index of each body bone, or -1 where there is none. IK leaves out limbs and look
    // bones it cannot find here.
    int32_t humanBinding[kHumanBoneCount];
    // Facing direction of each bone in the bone's own space; TurnToward rotates it into world
    // space before aiming.
    Vector3 forwardLocal[kHumanBoneCount];

    std::vector<uint8_t> ikTouched;  // bones IK turned last time
    std::vector<std::pair<HandleId, uint8_t>> callbackTargets;
    std::vector<HandleId> dispatchScratch;
    // Pointers to events that are not owned here. MotionAndEvents empties and refills the list on
    // each call, so it must be used before the next one.
    std::vector<const AnimationEvent*> pendingEvents;

    bool evaluating = false;
    bool hasPendingController = false;
    std::shared_ptr<const AnimatorController> pendingController;
    bool pendingRebind = false;

    // The array has no initial values of its own, and 0 would be a valid binding, so each entry
    // starts as missing.
    Runtime() {
        for (int32_t& b : humanBinding) b = -1;
    }
};

namespace anim {

// One evaluation over one animator's runtime; lives only for that evaluation.
class AnimatorEvaluator {
public:
    AnimatorEvaluator(Animator& a, Animator::Runtime& r, const AnimatorController& c) : a_(a), r_(r), c_(c) {}

    const AnimatorState& State(int32_t layer, int32_t s) const { return c_.Layers()[size_t(layer)].states[size_t(s)]; }

    // An unset parameter index of -1 reads as 0, so a blend tree without a parameter is evaluated
    // at the origin.
    float Param(int32_t i) const { return i < 0 ? 0.f : r_.params[size_t(i)].f; }

    // Child weights of a motion (a single clip has weight 1); trees are worked out once per
    // evaluation.
    int32_t Weights(const AnimatorMotion& m, float* w) const {
        if (!m.isBlendTree) {
            w[0] = 1;
            return 1;
        }
        // The local arrays and the memo slots hold kMaxBlendChildren weights, so a tree must not
        // have more children than that, and w needs the same room.
        const int32_t n = int32_t(m.children.size());
        // A motion's address can serve as the key because the controller is immutable and its
        // motions stay in place. A hit returns the earlier weights even if a callback has since
        // changed the parameters.
        for (const WeightMemo& memo : memo_)
            if (memo.motion == &m) {
                for (int32_t i = 0; i < n; ++i) w[i] = memo.w[i];
                return n;
            }
        if (m.blendType == BlendTreeType::Simple1D) {
            float t[kMaxBlendChildren];
            for (int32_t i = 0; i < n; ++i) t[i] = m.children[size_t(i)].threshold;
            BlendTree::Weights1D(t, n, Param(m.parameterX), w);
        } else {
            Vector2 p[kMaxBlendChildren];
            for (int32_t i = 0; i < n; ++i) p[i] = m.children[size_t(i)].position;
            BlendTree::Weights2D(m.blendType, p, n, {Param(m.parameterX), Param(m.parameterY)}, w);
        }
        // Slots are reused in turn: with six of them, a seventh distinct tree overwrites the
        // first. An evicted tree is simply worked out again.
        WeightMemo& slot = memo_[memoNext_++ % kMemoSlots];
        slot.motion = &m;
        for (int32_t i = 0; i < n; ++i) slot.w[i] = w[i];
        return n;
    }

    // Pairs with Weights: for a single clip the child number is ignored, so callers can loop over
    // the returned count without asking which kind of motion it is.
    int32_t ClipOf(const AnimatorMotion& m, int32_t child) const {
        return m.isBlendTree ? m.children[size_t(child)].clip : m.clip;
    }

    // A clip of practically no length counts as one second, which keeps the divisions by state
    // length finite.
    float ClipLength(int32_t clip) const {
        const float l = c_.AnimationClips()[size_t(clip)]->Length();
        return l > 1e-4f ? l : 1.f;
    }

    // Seconds of one pass at speed 1.
    float StateLength(int32_t layer, int32_t s) const {
        const AnimatorMotion& m = State(layer, s).motion;
        float w[kMaxBlendChildren];
        const int32_t n = Weights(m, w);
        float len = 0;
        // The length is the weighted mean of the clips: 1 s at weight 0.25 and 2 s at 0.75 give
        // 1.75 s. It therefore changes as blend parameters move, while the normalised time stays
        // comparable.
        for (int32_t i = 0; i < n; ++i) len += w[i] * ClipLength(ClipOf(m, i));
        return len > 1e-4f ? len : 1.f;
    }

    float SpeedMultiplier(const AnimatorState& st) const {
        return st.speedParameter >= 0 ? r_.params[size_t(st.speedParameter)].f : 1.f;
    }

    // A playhead without a state gives a default info rather than an index out of range.
    AnimatorStateInfo Info(int32_t layer, const Playhead& p) const {
        AnimatorStateInfo info;
        if (p.state < 0) return info;
        const AnimatorState& st = State(layer, p.state);
        info.fullPathHash = st.fullPathHash;
        info.shortNameHash = st.nameHash;
        info.tagHash = st.tagHash;
        info.normalizedTime = p.time;
        info.length = StateLength(layer, p.state);
        info.speed = st.speed;
        info.speedMultiplier = SpeedMultiplier(st);
        info.loop = st.loop;
        return info;
    }

    // --- behaviour callbacks
    template <typename F>
    void ForBehaviours(int32_t layer, int32_t s, F&& f) {
        // Behaviours are called from the inside out: the state's own, then those of its state
        // machine, then those of the layer. Empty slots are passed over.
        const AnimatorControllerLayer& L = c_.Layers()[size_t(layer)];
        const AnimatorState& st = L.states[size_t(s)];
        auto call = [&](int32_t slot) {
            if (slot >= 0 && size_t(slot) < r_.behaviours.size() && r_.behaviours[size_t(slot)])
                f(*r_.behaviours[size_t(slot)]);
        };
        for (int32_t slot : st.behaviours) call(slot);
        if (st.machine >= 0)
            for (int32_t slot : L.machines[size_t(st.machine)].behaviours) call(slot);
        for (int32_t slot : L.behaviours) call(slot);
    }

    // The info is taken once before the calls, so each behaviour sees the same snapshot even if an
    // earlier one changes parameters. Update and Exit work the same way.
    void Enter(int32_t layer, const Playhead& p) {
        const AnimatorStateInfo info = Info(layer, p);
        ForBehaviours(layer, p.state, [&](StateMachineBehaviour& b) {
            Guarded("OnStateEnter", [&] { return b.BehaviourName(); }, [&] { b.OnStateEnter(a_, info, layer); });
        });
    }
    void Update(int32_t layer, const Playhead& p) {
        const AnimatorStateInfo info = Info(layer, p);
        ForBehaviours(layer, p.state, [&](StateMachineBehaviour& b) {
            Guarded("OnStateUpdate", [&] { return b.BehaviourName(); }, [&] { b.OnStateUpdate(a_, info, layer); });
        });
    }
    void Exit(int32_t layer, const Playhead& p) {
        const AnimatorStateInfo info = Info(layer, p);
        ForBehaviours(layer, p.state, [&](StateMachineBehaviour& b) {
            Guarded("OnStateExit", [&] { return b.BehaviourName(); }, [&] { b.OnStateExit(a_, info, layer); });
        });
    }
    void MachineCallbacks(int32_t layer, int32_t machine, bool enter) {
        if (machine < 0) return;
        const AnimatorStateMachine& m = c_.Layers()[size_t(layer)].machines[size_t(machine)];
        for (int32_t slot : m.behaviours) {
            if (slot < 0 || size_t(slot) >= r_.behaviours.size() || !r_.behaviours[size_t(slot)]) continue;
            StateMachineBehaviour& b = *r_.behaviours[size_t(slot)];
            Guarded(enter ? "OnStateMachineEnter" : "OnStateMachineExit", [&] { return b.BehaviourName(); }, [&] {
                if (enter) b.OnStateMachineEnter(a_, m.pathHash);
                else b.OnStateMachineExit(a_, m.pathHash);
            });
        }
    }
    // The old machine is told before the new one. Moving between two states of the same machine
    // calls nothing, and -1 on either side means the state sits directly in the layer.
    void ChangeMachine(int32_t layer, int32_t fromState, int32_t toState) {
        const int32_t from = fromState >= 0 ? State(layer, fromState).machine : -1;
        const int32_t to = toState >= 0 ? State(layer, toState).machine : -1;
        if (from == to) return;
        MachineCallbacks(layer, from, false);
        MachineCallbacks(layer, to, true);
    }

    // --- conditions
    bool ConditionsHold(const AnimatorStateTransition& t) const {
        // All conditions must hold, so an empty list passes and the exit time alone decides.
        for (const AnimatorCondition& c : t.conditions) {
            const ParamValue& v = r_.params[size_t(c.parameter)];
            const auto type = c_.Parameters()[size_t(c.parameter)].type;
            const float num = type == AnimatorControllerParameterType::Int ? float(v.i) : v.f;
            bool ok = false;
            switch (c.mode) {
                case AnimatorConditionMode::If: ok = v.b; break;
                case AnimatorConditionMode::IfNot: ok = !v.b; break;
                case AnimatorConditionMode::Greater: ok = num > c.threshold; break;
                case AnimatorConditionMode::Less: ok = num < c.threshold; break;
                // Thresholds are stored as floats, so they are rounded to the nearest integer
                // before the exact comparison with i.
                case AnimatorConditionMode::Equals: ok = v.i == int32_t(std::lround(c.threshold)); break;
                case AnimatorConditionMode::NotEqual: ok = v.i != int32_t(std::lround(c.threshold)); break;
            }
            if (!ok) return false;
        }
        return true;
    }

    // A looping state with an exit time below 1 leaves at that point of a pass; otherwise
    // the exit time is the earliest moment to leave.
    static bool ExitTimeReached(const AnimatorStateTransition& t, float prev, float now, bool loop) {
        if (!t.hasExitTime) return true;
        const float e = t.exitTime;
        if (loop && e < 1) {
            if (now > prev) {
                // k is the last pass whose exit point lies at or before now. With exit time 0.75
                // and a step from 1.6 to 1.8, k is 1 and the point 1.75 was crossed. Excluding
                // prev but including now means a point landed on exactly fires in one step, not
                // two. A negative k would be a point before the first pass.
                const float k = std::floor(now - e);
                return k >= 0 && e + k > prev && e + k <= now;
            }
            if (now < prev) {
                // The same test for time running backwards: from 1.8 to 1.7 with exit time 0.75, k
                // is 1 and 1.75 lies in between.
                const float k = std::ceil(now - e);
                return e + k >= now && e + k < prev;
            }
            return false;
        }
        // Once passed, this stays true, so a transition still waiting for its conditions can leave
        // later. An exit time of 2.5 on a looping state waits for two and a half passes.
        return now >= e;
    }

    // Only the triggers of the transition being taken are cleared; others stay set until a
    // transition uses them. Since parameters are shared, layers stepped later in the same
    // evaluation see the trigger as already cleared.
    void ConsumeTriggers(const AnimatorStateTransition& t) {
        for (const AnimatorCondition& c : t.conditions)
            if (c_.Parameters()[size_t(c.parameter)].type == AnimatorControllerParameterType::Trigger)
                r_.params[size_t(c.parameter)].b = false;
    }

    // --- one layer's state machine
    void Advance(int32_t layer, LayerRuntime& L, Playhead& p, float dt) {
        const AnimatorState& st = State(layer, p.state);
        const float from = p.time;
        // Seconds become normalised time here: 0.1 s at speed 2 in a state of 0.5 s adds 0.4. A
        // negative speed or multiplier moves the playhead backwards.
        p.time += dt * st.speed * SpeedMultiplier(st) / StateLength(layer, p.state);
        if (L.contributionCount < 3) L.contributions[L.contributionCount++] = Contribution{p.state, from, p.time, 0};
    }

    void StartTransition(int32_t layer, LayerRuntime& L, int32_t dest, float offset, float seconds, int32_t hash,
                         bool any) {
        // Without a duration this is a cut. A running blend is dropped first, and its destination
        // needs an Exit because it was already entered.
        if (seconds <= 0) {
            if (L.transitioning) {
                Exit(layer, L.next);
                L.transitioning = false;
            }
            Exit(layer, L.cur);
            ChangeMachine(layer, L.cur.state, dest);
            // The entered mark keeps the new state from advancing during this step, so it is first
            // shown exactly at its offset.
            L.cur = Playhead{dest, offset, true};
            L.next = Playhead{};
            Enter(layer, L.cur);
            return;
        }
        if (L.transitioning) {
            // Interrupted: the side that dominates the blend becomes the source.
            if (L.BlendWeight() >= 0.5f) {
                Exit(layer, L.cur);
                L.cur = L.next;
            } else {
                Exit(layer, L.next);
            }
        }
        // The machine callbacks come at the start of the blend. The source state itself gets
        // OnStateExit later, when the blend completes or another transition drops it.
        ChangeMachine(layer, L.cur.state, dest);
        L.next = Playhead{dest, offset, true};
        L.transitioning = true;
        L.transElapsed = 0;
        L.transDuration = seconds;
        L.transHash = hash;
        L.transAny = any;
        Enter(layer, L.next);
    }

    void ApplyRequest(int32_t layer, LayerRuntime& L) {
        const Request req = L.request;
        if (req == Request::None) return;
        // Cleared before any callback can run, so a request stored during StartTransition is kept
        // for the next step instead of being wiped.
        L.request = Request::None;
        const int32_t s = L.requestState;
        // Negative infinity stands for no start time given. A state that is already playing alone
        // is then left undisturbed; otherwise it starts at 0.
        const bool keep = std::isinf(L.requestTime) && L.requestTime < 0;
        const bool playing = !L.transitioning && L.cur.state == s;
        float start = keep ? 0.f : L.requestTime;
        // Seconds are turned into normalised time: 0.5 s into a 2 s state is 0.25.
        if (req == Request::PlayFixed && !keep) start = L.requestTime / StateLength(layer, s);
        if (req == Request::Play || req == Request::PlayFixed) {
            if (keep && playing) return;
            StartTransition(layer, L, s, start, 0, 0, false);
            return;
        }
        if (keep && playing) return;
        const float seconds =
            req == Request::CrossFadeFixed ? L.requestDuration : L.requestDuration * StateLength(layer, L.cur.state);
        StartTransition(layer, L, s, start, seconds, 0, false);
    }

    const AnimatorStateTransition* FindTransition(int32_t layer, const LayerRuntime& L, bool& any) const {
        const AnimatorControllerLayer& def = c_.Layers()[size_t(layer)];
        // A state entered in this step has not played yet, so the search waits until the next one.
        // This keeps transitions from chaining within a single step.
        if (L.cur.entered || (L.transitioning && L.next.entered)) return nullptr;
        const AnimatorState& cur = State(layer, L.cur.state);
        float prev = L.cur.time;
        // The start of the played stretch comes from the recorded contributions, so it is also
        // right when a blend has just completed and cur is the former next. If nothing advanced,
        // the stretch is empty.
        for (int32_t i = 0; i < L.contributionCount; ++i)
            if (L.contributions[i].state == L.cur.state) prev = L.contributions[i].from;
        // Any-state transitions go before the state's own, and within each list the first match
        // wins, so the order in the controller is the priority.
        for (const AnimatorStateTransition& t : def.anyStateTransitions) {
            // Without this, a condition that stays true would restart the blend toward the same
            // state on each step.
            if (L.transitioning && t.destinationState == L.next.state) continue;
            if (!L.transitioning && t.destinationState == L.cur.state && !t.canTransitionToSelf) continue;
            if (ConditionsHold(t) && ExitTimeReached(t, prev, L.cur.time, cur.loop)) {
                any = true;
                return &t;
            }
        }
        // A running blend can be interrupted by any-state transitions but not by the source
        // state's own.
        if (L.transitioning) return nullptr;
        for (const AnimatorStateTransition& t : cur.transitions) {
            if (ConditionsHold(t) && ExitTimeReached(t, prev, L.cur.time, cur.loop)) {
                any = false;
                return &t;
            }
        }
        return nullptr;
    }

    // The order matters: pending requests first, then time, then OnStateUpdate, then the search
    // for a transition, and the root motion shares last because they depend on which states are
    // left playing.
    void StepLayer(int32_t layer, float dt) {
        LayerRuntime& L = r_.layers[size_t(layer)];
        L.contributionCount = 0;
        L.cur.entered = L.next.entered = false;
        if (L.pendingEnter) {
            L.pendingEnter = false;
            // A state asked for before the first evaluation is where the layer starts.
            if (L.request != Request::None) {
                const bool keep = std::isinf(L.requestTime) && L.requestTime < 0;
                L.cur.state = L.requestState;
                L.cur.time = keep ? 0.f : L.requestTime;
                if (L.request == Request::PlayFixed && !keep) L.cur.time /= StateLength(layer, L.cur.state);
                L.request = Request::None;
            }
            // The layer's own behaviours get this call on the first step after pendingEnter is
            // set, outermost first: layer, then the state's machine, then the state.
            for (int32_t slot : c_.Layers()[size_t(layer)].behaviours)
                if (slot >= 0 && size_t(slot) < r_.behaviours.size() && r_.behaviours[size_t(slot)]) {
                    StateMachineBehaviour& b = *r_.behaviours[size_t(slot)];
                    Guarded("OnStateMachineEnter", [&] { return b.BehaviourName(); },
                            [&] { b.OnStateMachineEnter(a_, c_.Layers()[size_t(layer)].pathHash); });
                }
            MachineCallbacks(layer, State(layer, L.cur.state).machine, true);
            L.cur.entered = true;
            Enter(layer, L.cur);
        }
        ApplyRequest(layer, L);
        if (!L.cur.entered) Advance(layer, L, L.cur, dt);
        if (L.transitioning && !L.next.entered) {
            Advance(layer, L, L.next, dt);
            // The absolute value lets a blend progress and finish even when time runs backwards.
            L.transElapsed += std::fabs(dt);
            if (L.transElapsed >= L.transDuration) {
                Exit(layer, L.cur);
                L.cur = L.next;
                L.next = Playhead{};
                L.transitioning = false;
            }
        }
        // A state gets OnStateUpdate only in steps where it advanced, so none comes in the step
        // that entered it.
        if (!L.cur.entered) Update(layer, L.cur);
        if (L.transitioning && !L.next.entered) Update(layer, L.next);

        bool any = false;
        if (const AnimatorStateTransition* t = FindTransition(layer, L, any)) {
            // Triggers are cleared before the callbacks of StartTransition run, so one raised
            // inside a callback stays set.
            ConsumeTriggers(*t);
            const float seconds = t->hasFixedDuration ? t->duration : t->duration * StateLength(layer, L.cur.state);
            StartTransition(layer, L, t->destinationState, t->offset, seconds, t->nameHash, any);
        }

        // Shares of this step's root motion: what plays now by its blend weight; a state
        // that was left during the step only when nothing else advanced.
        const float w = L.BlendWeight();
        float total = 0;
        for (int32_t i = 0; i < L.contributionCount; ++i) {
            Contribution& c = L.contributions[i];
            if (c.state == L.cur.state && !L.cur.entered) c.weight = L.transitioning ? 1 - w : 1;
            else if (L.transitioning && c.state == L.next.state && !L.next.entered) c.weight = w;
            else c.weight = 0;
            total += c.weight;
        }
        // After a cut the new state has not advanced and the old one no longer plays, so each
        // share is 0. Giving the first stretch full weight keeps the motion already played from
        // being lost. With no stretches the loop below does nothing, so the zero total is not
        // divided by.
        if (total <= 0 && L.contributionCount > 0) {
            L.contributions[0].weight = 1;
            total = 1;
        }
        for (int32_t i = 0; i < L.contributionCount; ++i) L.contributions[i].weight /= total;
    }

    // --- pose
    void SampleState(AnimationPose& pose, int32_t layer, const Playhead& p, float weight) {
        if (weight <= 0 || p.state < 0) return;
        const AnimatorState& st = State(layer, p.state);
        float w[kMaxBlendChildren];
        const int32_t n = Weights(st.motion, w);
        for (int32_t i = 0; i < n; ++i) {
            if (w[i] <= 0) continue;
            const int32_t ci = ClipOf(st.motion, i);
            const AnimationClip& clip = *c_.AnimationClips()[size_t(ci)];
            // Children are sampled at the same normalised time, which keeps clips of different
            // lengths in step: 0.5 means 0.5 s in a 1 s clip and 1 s in a 2 s clip.
            const float t = clip.LocalTime(p.time * clip.Length(), st.loop);
            const std::vector<int32_t>& map = r_.clipTracks[size_t(ci)];
            const float cw = weight * w[i];
            clip.ForEachTrackSample(t, [&](int32_t k, bool hasRot, const Quaternion& q, bool hasPos, const Vector3& pos) {
                const int32_t b = map[size_t(k)];
                if (b < 0) return;
                if (hasRot) pose.AddRotation(b, q, cw);
                if (hasPos) pose.AddPosition(b, pos, cw);
            });
        }
    }

    void SamplePose() {
        r_.pose.Clear();
        for (size_t l = 0; l < r_.layers.size(); ++l) {
            const LayerRuntime& L = r_.layers[l];
            // The base layer counts in full whatever its weight says; upper layers are laid over
            // it in order by theirs.
            const float lw = l == 0 ? 1.f : L.weight;
            if (lw <= 0) continue;
            AnimationPose& target = l == 0 ? r_.pose : r_.layerPose;
            if (l > 0) target.Clear();
            const float w = L.BlendWeight();
            SampleState(target, int32_t(l), L.cur, L.transitioning ? 1 - w : 1);
            if (L.transitioning) SampleState(target, int32_t(l), L.next, w);
            // A layer's state that leaves a bone out (its empty state, mid-transition) blends
            // with what the layers below hold there, not with the rest pose.
            target.Finish(r_.bindings, l > 0 ? &r_.pose : nullptr);
            if (l > 0) r_.pose.Overlay(r_.layerPose, lw, r_.bindings);
        }
        // Bones only IK moves start each pass from rest, so goals never pile up.
        for (size_t b = 0; b < r_.ikTouched.size(); ++b) {
            if (!r_.ikTouched[b]) continue;
            r_.ikTouched[b] = 0;
            // Bones that a clip has just posed keep the sampled rotation. Clearing the flag above
            // is enough, since SetWorldRotation sets it again if IK turns the bone in the coming
            // pass.
            if (!r_.pose.HasRotation(int32_t(b))) r_.pose.SetRotation(int32_t(b), r_.bindings.RestRotation(int32_t(b)));
        }
        r_.poseValid = true;
    }

    // Root motion and events of what advanced in this step. The base layer moves the body;
    // an upper layer overrides that by its weight only where its own clips move the root.
    RootMotionDelta MotionAndEvents(bool collectEvents, bool& any) {
        RootMotionDelta result;
        any = false;
        r_.pendingEvents.clear();
        for (size_t l = 0; l < r_.layers.size(); ++l) {
            const LayerRuntime& L = r_.layers[l];
            const float lw = l == 0 ? 1.f : L.weight;
            Vector3 dp = Vector3::Zero();
            Quaternion dq{0, 0, 0, 0};
            float total = 0;
            bool moves = false;
            for (int32_t i = 0; i < L.contributionCount; ++i) {
                const Contribution& c = L.contributions[i];
                const AnimatorState& st = State(int32_t(l), c.state);
                float w[kMaxBlendChildren];
                const int32_t n = Weights(st.motion, w);
                // Only the child with the largest weight fires events, so a blend of two similar
                // clips does not raise both sets. On a tie the earlier child wins.
                int32_t heaviest = 0;
                for (int32_t k = 1; k < n; ++k)
                    if (w[k] > w[heaviest]) heaviest = k;
                for (int32_t k = 0; k < n; ++k) {
                    const AnimationClip& clip = *c_.AnimationClips()[size_t(ClipOf(st.motion, k))];
                    const float len = clip.Length();
                    if (collectEvents && k == heaviest && lw > 0)
                        clip.ForEachEventCrossed(c.from * len, c.to * len, st.loop, [&](const AnimationEvent& e) {
                            // At most 256 events are kept per call; further ones are dropped.
                            if (r_.pendingEvents.size() < 256) r_.pendingEvents.push_back(&e);
                        });
                    const float cw = c.weight * w[k];
                    if (cw <= 0) continue;
                    // A clip without root motion pulls the blend toward standing still.
                    const RootMotionDelta d =
                        clip.HasRootMotion() ? clip.RootDelta(c.from * len, c.to * len, st.loop) : RootMotionDelta{};
                    moves = moves || clip.HasRootMotion();
                    dp += d.position * cw;
                    Quaternion q = d.rotation;
                    // q and -q are the same rotation, but summing them would cancel out. Flipping
                    // onto the side of the running sum makes the weighted addition meaningful; the
                    // result is scaled back to unit length below.
                    if (Quaternion::Dot(dq, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
                    dq = {dq.x + q.x * cw, dq.y + q.y * cw, dq.z + q.z * cw, dq.w + q.w * cw};
                    total += cw;
                }
            }
            // A layer whose clips do not move the root leaves the result of the layers below as it
            // is.
            if (!moves || total <= 0 || lw <= 0) continue;
            const float len = std::sqrt(Quaternion::Dot(dq, dq));
            const RootMotionDelta layer{dp / total, len > 1e-8f ? Quaternion{dq.x / len, dq.y / len, dq.z / len, dq.w / len}
                                                                : Quaternion::Identity()};
            // If no lower layer moved the root, the blend starts from standing still, so an upper
            // layer at weight 0.5 contributes half its motion.
            const RootMotionDelta below = any ? result : RootMotionDelta{};
            result = lw >= 1 ? layer
                             : RootMotionDelta{Vector3::LerpUnclamped(below.position, layer.position, lw),
                                               NlerpRotation(below.rotation, layer.rotation, lw)};
            any = true;
        }
        return result;
    }

    // --- IK on the held pose
    // World pose of a bone as the held pose places it (bones outside the pose as they stand).
    void WorldOf(const Transform* t, Vector3& pos, Quaternion& rot) const {
        const Transform* root = a_.GetTransform();
        // The recursion ends at the animator's own transform or at one without a parent; these are
        // taken from the scene, not from the pose.
        if (!t || t == root || !t->Parent()) {
            pos = t ? t->Position() : Vector3::Zero();
            rot = t ? t->Rotation() : Quaternion::Identity();
            return;
        }
        Vector3 pp;
        Quaternion pr;
        WorldOf(t->Parent(), pp, pr);
        const int32_t b = r_.bindings.IndexOf(t);
        const Vector3 lp = b >= 0 && r_.pose.HasPosition(b) ? r_.pose.Position(b) : t->LocalPosition();
        const Quaternion lr = b >= 0 && r_.pose.HasRotation(b) ? r_.pose.Rotation(b) : t->LocalRotation();
        // Bone offsets are scaled by the root's y scale alone, which presumes a uniformly scaled
        // root and unscaled bones.
        const float s = root->LossyScale().y;
        pos = pp + pr * (lp * s);
        rot = pr * lr;  // products of unit rotations stay unit well enough for one chain
    }

    // Gives a bone a new world rotation by changing its local one in the pose.
    void SetWorldRotation(int32_t binding, const Quaternion& world) {
        Transform* t = r_.bindings.Bone(binding);
        if (!t) return;
        Vector3 pp;
        Quaternion pr;
        WorldOf(t->Parent(), pp, pr);
        // The world rotation is the parent's times the local one, so the local one is the inverse
        // parent times world. The parent must already have its final rotation in the pose, or
        // turning it later would carry this bone along.
        r_.pose.SetRotation(binding, (Quaternion::Inverse(pr) * world).Normalized());
        r_.ikTouched[size_t(binding)] = 1;
    }

    void SolveLimb(int32_t goal) {
        const IKGoal& g = r_.goals[goal];
        const IKHint& h = r_.hints[goal];
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) return;
        const int32_t ub = r_.humanBinding[int32_t(kGoalBones[goal][0])];
        const int32_t mb = r_.humanBinding[int32_t(kGoalBones[goal][1])];
        const int32_t eb = r_.humanBinding[int32_t(kGoalBones[goal][2])];
        if (ub < 0 || mb < 0 || eb < 0) return;
        Vector3 a, b, c;
        Quaternion ua, mbr, ec;
        WorldOf(r_.bindings.Bone(ub), a, ua);
        WorldOf(r_.bindings.Bone(mb), b, mbr);
        WorldOf(r_.bindings.Bone(eb), c, ec);
        if (g.positionWeight > 0) {
            // The target is blended from where the limb's end is now, so a weight of 0.5 reaches
            // for the midpoint between the animated position and the goal.
            const Vector3 target = Vector3::LerpUnclamped(c, g.position, Mathf::Clamp01(g.positionWeight));
            Vector3 hintPos;
            const Vector3* hint = nullptr;
            if (h.weight > 0) {
                hintPos = Vector3::LerpUnclamped(b, h.position, Mathf::Clamp01(h.weight));
                hint = &hintPos;
            }
            Quaternion du, dm;
            TwoBoneIK::Solve(a, b, c, target, hint, du, dm);
            // The upper bone is written first because the middle bone's local rotation is worked
            // out against its parent's new one.
            SetWorldRotation(ub, du * ua);
            SetWorldRotation(mb, dm * mbr);
            // The end bone is carried along by the middle one, so the rotation goal blends from
            // where the solved limb leaves it.
            ec = (dm * ec).Normalized();
        }
        if (g.rotationWeight > 0)
            SetWorldRotation(eb, NlerpRotation(ec, g.rotation, Mathf::Clamp01(g.rotationWeight)));
    }

    void TurnToward(HumanBodyBones bone, const Vector3& target, float maxDegrees, float weight) {
        const int32_t b = r_.humanBinding[int32_t(bone)];
        if (b < 0 || weight <= 0) return;
        Vector3 pos;
        Quaternion rot;
        // The pose is read afresh for each bone, so a turn already made by a parent is included
        // and only the remaining angle is corrected.
        WorldOf(r_.bindings.Bone(b), pos, rot);
        const Vector3 forward = rot * r_.forwardLocal[int32_t(bone)];
        const Quaternion d = TwoBoneIK::LookRotationDelta(forward, target - pos, maxDegrees, weight);
        SetWorldRotation(b, d * rot);
    }

    void SolveIK() {
        for (int32_t g = 0; g < kIKGoalCount; ++g) SolveLimb(g);
        if (r_.lookWeight > 0) {
            const float maxDeg = (1 - Mathf::Clamp01(r_.clampWeight)) * 180.f;
            const float body = r_.lookWeight * Mathf::Clamp01(r_.bodyWeight);
            // Spine, chest and head are turned from parent to child, so each starts from what the
            // previous ones achieved. The body weight is split evenly between spine and chest.
            TurnToward(HumanBodyBones::Spine, r_.lookPosition, maxDeg, body * 0.5f);
            TurnToward(HumanBodyBones::Chest, r_.lookPosition, maxDeg, body * 0.5f);
            TurnToward(HumanBodyBones::Head, r_.lookPosition, maxDeg, r_.lookWeight * Mathf::Clamp01(r_.headWeight));
        }
    }

private:
    static constexpr int32_t kMemoSlots = 6;
    struct WeightMemo {
        const AnimatorMotion* motion = nullptr;
        float w[kMaxBlendChildren];
    };
    // Mutable because Weights is const but fills the memo. The slots start without a motion and
    // live as long as the evaluator, so new parameter values are picked up by the next evaluation.
    mutable WeightMemo memo_[kMemoSlots];
    mutable int32_t memoNext_ = 0;

    // Nothing is owned here; the animator, its runtime and the controller must outlive the
    // evaluator.
    Animator& a_;
    Animator::Runtime& r_;
    const AnimatorController& c_;
};

}  // namespace anim
}  // namespace engine
