/*
 * Runs an animator controller on one object: it holds the parameters and layer states, steps them,
 * and turns the result into bone poses, events, root motion and IK. Settings survive a change of
 * controller, whereas the Runtime holds everything derived from them and is rebuilt. Evaluate
 * binds bones if needed, advances the layers, samples the pose, sends events, runs the callbacks
 * and applies root motion; WritePose later copies the pose to the bones. Play and CrossFade merely
 * leave a request in the layer. Controller swaps and rebinds asked for during an evaluation wait
 * until it ends.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/animation/AnimationEventDispatch.h"
#include "engine/animation/AnimatorEvaluator.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"

namespace engine {

using anim::Guarded;
using anim::IKGoal;
using anim::IKHint;
using anim::LayerRuntime;
using anim::ParamValue;
using anim::Request;

namespace {

// Which of the animator callbacks a behaviour's type declares (registered with the type), so
// that root motion is left to a behaviour that handles OnAnimatorMove.
enum : uint8_t { kMaskMove = 2, kMaskIK = 4 };

// The type records the callbacks it lacks, so a cleared bit means the behaviour has that callback.
uint8_t CallbackMask(const Behaviour* b) {
    const uint32_t missing = b->TypeInfo().missingCallbacks;
    uint8_t m = 0;
    if (!(missing & kCallOnAnimatorMove)) m |= kMaskMove;
    if (!(missing & kCallOnAnimatorIK)) m |= kMaskIK;
    return m;
}

}  // namespace

// ------------------------------------------------------------------ set-up

Animator::Animator() = default;

// Copies the settings but not the Runtime. SetController builds a new one, so the copy starts in
// the default states with its own behaviour instances.
Animator::Animator(const Animator& o) : Behaviour(o), settings_(o.settings_) {
    if (settings_.controller) SetController(settings_.controller);
}

Animator::~Animator() = default;

// Creates the Runtime on first use, even from const getters. SetController replaces the object, so
// a reference obtained here must not be kept across that call.
Animator::Runtime& Animator::Rt() const {
    if (!rt_) rt_ = std::make_unique<Runtime>();
    return *rt_;
}

namespace {
std::string Who(const Animator& a) {
    return a.GetGameObject() ? a.GetGameObject()->Name() : std::string("(no object)");
}
}  // namespace

bool Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    bool ok = true;
    if (c) {
        const std::string missing = c->FirstUnregisteredBehaviour();
        if (!missing.empty()) {
            Log::Errorf("Animator on '{}': controller '{}' refused: unknown behaviour '{}'", Who(*this), c->Name(),
                        missing);
            // A refused controller is treated as null from here on, so the animator also loses the
            // one it had and the caller gets false.
            c = nullptr;
            ok = false;
        }
    }
    Runtime& r = Rt();
    // Evaluate holds references into the Runtime that the code below would destroy. The flag is
    // separate from the pointer because null is a valid pending controller, and a second swap in
    // the same evaluation replaces the first.
    if (r.evaluating) {
        // Swapped from a callback of this animator: takes over once the evaluation ends.
        r.hasPendingController = true;
        r.pendingController = std::move(c);
        return ok;
    }
    settings_.controller = std::move(c);
    // Dropping the Runtime discards bindings, parameters, layers and behaviour instances together.
    // The controller is stored beforehand because ResetToDefaults reads it from the settings.
    rt_ = std::make_unique<Runtime>();
    Runtime& fresh = *rt_;
    if (settings_.controller) {
        for (const std::string& name : settings_.controller->BehaviourSlots())
            fresh.behaviours.push_back(StateMachineBehaviourRegistry::Create(name));
    }
    ResetToDefaults();
    // Without an object there is no hierarchy to search, so binding waits for the first Evaluate.
    if (GetGameObject()) EnsureBound();
    return ok;
}

bool Animator::SetController(std::string_view resourceName) {
    auto c = AnimatorController::Load(resourceName);
    if (!c) {
        // A failed load clears the current controller as well. The typed null pointer selects the
        // other overload.
        SetController(std::shared_ptr<const AnimatorController>());
        return false;
    }
    return SetController(std::move(c));
}

bool Animator::IsInitialized() const {
    return settings_.controller && rt_ && rt_->bound && GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

void Animator::SetAvatar(std::shared_ptr<const Avatar> avatar) {
    settings_.avatar = std::move(avatar);
    // The human bone table depends on the avatar. Until the next EnsureBound rebuilds it,
    // WritePose does nothing and GetBoneTransform searches by path.
    if (rt_) rt_->bound = false;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    if (!settings_.avatar || !GetGameObject()) return nullptr;
    const int32_t i = int32_t(bone);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    // Uses the bound table when it is current, and otherwise looks the avatar's path up in the
    // hierarchy on each call.
    if (rt_ && rt_->bound && rt_->humanBinding[i] >= 0) return rt_->bindings.Bone(rt_->humanBinding[i]);
    const std::string& path = settings_.avatar->BonePath(bone);
    return path.empty() ? nullptr : GetTransform()->Find(path);
}

const std::vector<std::unique_ptr<StateMachineBehaviour>>& Animator::BehaviourInstances() const {
    return Rt().behaviours;
}

// Resolves bone paths once, so that later steps work with indices. clipTracks[clip][track] holds
// the binding index of that track, or a negative value if its bone was not found. Repeated calls
// return at once until something clears the bound flag.
void Animator::EnsureBound() {
    Runtime& r = Rt();
    if (r.bound || !settings_.controller || !GetGameObject()) return;
    Transform& root = *GetTransform();
    r.bindings.Clear();
    const auto& clips = settings_.controller->AnimationClips();
    r.clipTracks.assign(clips.size(), {});
    std::vector<std::string_view> missing;
    for (size_t ci = 0; ci < clips.size(); ++ci) {
        const auto& tracks = clips[ci]->Tracks();
        r.clipTracks[ci].resize(tracks.size());
        for (size_t k = 0; k < tracks.size(); ++k) {
            const int32_t b = r.bindings.Bind(root, tracks[k].path);
            r.clipTracks[ci][k] = b;
            // Several clips usually key the same bones, so each missing path is listed once and a
            // single warning covers them all.
            if (b < 0 && std::find(missing.begin(), missing.end(), tracks[k].path) == missing.end())
                missing.push_back(tracks[k].path);
        }
    }
    // Entries of an earlier avatar must not survive, as the new one may leave bones unmapped.
    for (int32_t& b : r.humanBinding) b = -1;
    if (settings_.avatar) {
        const Quaternion rootInv = Quaternion::Inverse(root.Rotation());
        for (int32_t h = 0; h < kHumanBoneCount; ++h) {
            const std::string& path = settings_.avatar->BonePath(HumanBodyBones(h));
            if (path.empty()) continue;
            r.humanBinding[h] = r.bindings.Bind(root, path);
            // Expresses the root's forward direction in the bone's own axes, as the bone stands at
            // binding time. A bone aligned with the root gets plain Forward.
            if (Transform* t = r.humanBinding[h] >= 0 ? r.bindings.Bone(r.humanBinding[h]) : nullptr)
                r.forwardLocal[h] = Quaternion::Inverse(rootInv * t->Rotation()) * Vector3::Forward();
        }
    }
    if (!missing.empty())
        Log::Warningf("Animator on '{}': {} bone path(s) of controller '{}' not found, first '{}'", Who(*this),
                      missing.size(), settings_.controller->Name(), missing.front());
    // The poses are sized after the clip tracks and the human bones are bound, because both can
    // add bindings.
    r.pose.Resize(r.bindings.Count());
    r.layerPose.Resize(r.bindings.Count());
    r.ikTouched.assign(size_t(r.bindings.Count()), 0);
    r.callbackTargets.reserve(16);
    r.dispatchScratch.reserve(16);
    r.pendingEvents.reserve(32);
    r.bound = true;
}

void Animator::Rebind() {
    Runtime& r = Rt();
    // A rebind in the middle of an evaluation would resize poses and clear layers still in use, so
    // Evaluate performs it at the end.
    if (r.evaluating) {
        r.pendingRebind = true;
        return;
    }
    // EnsureBound returns early while this flag is set, so it has to be cleared first.
    r.bound = false;
    ResetToDefaults();
    EnsureBound();
}

// Returns parameters, layers, root motion and IK to their starting values but leaves the bindings
// and behaviour instances in place. AnimationModule calls it on each activation.
void Animator::ResetToDefaults() {
    Runtime& r = Rt();
    // Stops WritePose from putting the old pose back on the bones after a reset.
    r.poseValid = false;
    r.deltaPosition = Vector3::Zero();
    r.deltaRotation = Quaternion::Identity();
    r.velocity = r.angularVelocity = Vector3::Zero();
    r.hadRootMotion = false;
    for (auto& g : r.goals) g = IKGoal{};
    for (auto& h : r.hints) h = IKHint{};
    r.lookWeight = 0;
    r.params.clear();
    r.layers.clear();
    if (!settings_.controller) return;
    // The values are stored in the controller's order, so an index from ParameterIndex addresses
    // both lists.
    for (const auto& p : settings_.controller->Parameters()) {
        ParamValue v;
        v.f = p.type == AnimatorControllerParameterType::Int ? float(p.defaultInt) : p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        r.params.push_back(v);
    }
    for (const auto& l : settings_.controller->Layers()) {
        LayerRuntime lr;
        lr.cur.state = l.defaultState;
        lr.weight = l.defaultWeight;
        r.layers.push_back(lr);
    }
}

// ------------------------------------------------------------------ parameters

int32_t Animator::ParamIndex(int32_t id, std::string_view name, AnimatorControllerParameterType want,
                             bool writing) const {
    // The typed getters and setters all pass through this check. On -1 a getter returns zero or
    // false and a setter does nothing; a missing controller gives -1 without a warning.
    if (!settings_.controller) return -1;
    const int32_t i = settings_.controller->ParameterIndex(id);
    if (i < 0) {
        // The overloads taking a hash pass an empty name, which leaves the hash as the only thing
        // to report.
        if (name.empty()) Log::Warningf("Animator on '{}': parameter with hash {} does not exist", Who(*this), id);
        else Log::Warningf("Animator on '{}': parameter '{}' does not exist", Who(*this), name);
        return -1;
    }
    const auto& par = settings_.controller->Parameters()[size_t(i)];
    // A trigger may be read as a Bool but not written as one: GetBool on a trigger works, whereas
    // SetBool on it is refused with a warning.
    const bool compatible = par.type == want || (want == AnimatorControllerParameterType::Bool &&
                                                  par.type == AnimatorControllerParameterType::Trigger && !writing);
    if (!compatible) {
        Log::Warningf("Animator on '{}': parameter '{}' is a {}, not a {}", Who(*this), par.name,
                      AnimatorControllerParameterTypeName(par.type), AnimatorControllerParameterTypeName(want));
        return -1;
    }
    return i;
}

namespace {
constexpr auto kFloat = AnimatorControllerParameterType::Float;
constexpr auto kInt = AnimatorControllerParameterType::Int;
constexpr auto kBool = AnimatorControllerParameterType::Bool;
constexpr auto kTrigger = AnimatorControllerParameterType::Trigger;

void Damp(float& v, float& velocity, float target, float dampTime, float dt) {
    // Without damping the value jumps to the target. Clearing the velocity lets a later damped
    // call start from rest.
    if (dampTime <= 0) {
        v = target;
        velocity = 0;
        return;
    }
    v = Mathf::SmoothDamp(v, target, velocity, dampTime, Mathf::Infinity, dt);
}
}  // namespace

float Animator::GetFloat(std::string_view n) const {
    const int32_t i = ParamIndex(StringToHash(n), n, kFloat, false);
    return i < 0 ? 0.f : Rt().params[size_t(i)].f;
}
float Animator::GetFloat(int32_t id) const {
    const int32_t i = ParamIndex(id, {}, kFloat, false);
    return i < 0 ? 0.f : Rt().params[size_t(i)].f;
}
void Animator::SetFloat(std::string_view n, float v) { SetFloat(n, v, 0, 0); }
void Animator::SetFloat(int32_t id, float v) { SetFloat(id, v, 0, 0); }
void Animator::SetFloat(std::string_view n, float v, float damp, float dt) {
    const int32_t i = ParamIndex(StringToHash(n), n, kFloat, true);
    // The smoothing velocity is kept with the parameter, so damping carries on smoothly over
    // successive calls.
    if (i >= 0) Damp(Rt().params[size_t(i)].f, Rt().params[size_t(i)].velocity, v, damp, dt);
}
void Animator::SetFloat(int32_t id, float v, float damp, float dt) {
    const int32_t i = ParamIndex(id, {}, kFloat, true);
    if (i >= 0) Damp(Rt().params[size_t(i)].f, Rt().params[size_t(i)].velocity, v, damp, dt);
}
int32_t Animator::GetInteger(std::string_view n) const {
    const int32_t i = ParamIndex(StringToHash(n), n, kInt, false);
    return i < 0 ? 0 : Rt().params[size_t(i)].i;
}
int32_t Animator::GetInteger(int32_t id) const {
    const int32_t i = ParamIndex(id, {}, kInt, false);
    return i < 0 ? 0 : Rt().params[size_t(i)].i;
}
void Animator::SetInteger(std::string_view n, int32_t v) {
    const int32_t i = ParamIndex(StringToHash(n), n, kInt, true);
    if (i >= 0) Rt().params[size_t(i)].i = v;
}
void Animator::SetInteger(int32_t id, int32_t v) {
    const int32_t i = ParamIndex(id, {}, kInt, true);
    if (i >= 0) Rt().params[size_t(i)].i = v;
}
bool Animator::GetBool(std::string_view n) const {
    const int32_t i = ParamIndex(StringToHash(n), n, kBool, false);
    return i >= 0 && Rt().params[size_t(i)].b;
}
bool Animator::GetBool(int32_t id) const {
    const int32_t i = ParamIndex(id, {}, kBool, false);
    return i >= 0 && Rt().params[size_t(i)].b;
}
void Animator::SetBool(std::string_view n, bool v) {
    const int32_t i = ParamIndex(StringToHash(n), n, kBool, true);
    if (i >= 0) Rt().params[size_t(i)].b = v;
}
void Animator::SetBool(int32_t id, bool v) {
    const int32_t i = ParamIndex(id, {}, kBool, true);
    if (i >= 0) Rt().params[size_t(i)].b = v;
}
void Animator::SetTrigger(std::string_view n) {
    const int32_t i = ParamIndex(StringToHash(n), n, kTrigger, true);
    // Triggers share the b field with Bools, which is how GetBool can see one that is set.
    if (i >= 0) Rt().params[size_t(i)].b = true;
}
void Animator::SetTrigger(int32_t id) {
    const int32_t i = ParamIndex(id, {}, kTrigger, true);
    if (i >= 0) Rt().params[size_t(i)].b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    const int32_t i = ParamIndex(StringToHash(n), n, kTrigger, true);
    if (i >= 0) Rt().params[size_t(i)].b = false;
}
void Animator::ResetTrigger(int32_t id) {
    const int32_t i = ParamIndex(id, {}, kTrigger, true);
    if (i >= 0) Rt().params[size_t(i)].b = false;
}

int32_t Animator::ParameterCount() const { return settings_.controller ? int32_t(settings_.controller->Parameters().size()) : 0; }

const AnimatorControllerParameter& Animator::GetParameter(int32_t index) const {
    // An invalid index yields this shared default object, so the returned reference is valid in
    // either case.
    static const AnimatorControllerParameter none;
    if (!settings_.controller || index < 0 || size_t(index) >= settings_.controller->Parameters().size()) return none;
    return settings_.controller->Parameters()[size_t(index)];
}

// ------------------------------------------------------------------ layers and states

int32_t Animator::LayerCount() const { return settings_.controller ? int32_t(settings_.controller->Layers().size()) : 0; }

std::string_view Animator::GetLayerName(int32_t layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return settings_.controller->Layers()[size_t(layer)].name;
}

int32_t Animator::GetLayerIndex(std::string_view name) const { return settings_.controller ? settings_.controller->LayerIndex(name) : -1; }

float Animator::GetLayerWeight(int32_t layer) const {
    if (layer < 0 || size_t(layer) >= Rt().layers.size()) return 0;
    // Layer 0 reports full weight whatever SetLayerWeight has stored for it.
    return layer == 0 ? 1.f : Rt().layers[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int32_t layer, float weight) {
    if (layer < 0 || size_t(layer) >= Rt().layers.size()) return;
    Rt().layers[size_t(layer)].weight = Mathf::Clamp01(weight);
}


AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const {
    if (!settings_.controller || layer < 0 || size_t(layer) >= Rt().layers.size()) return {};
    // The evaluator takes a non-const animator, hence the cast, although this call just asks it
    // for state information.
    return anim::AnimatorEvaluator(const_cast<Animator&>(*this), Rt(), *settings_.controller).Info(layer, Rt().layers[size_t(layer)].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layer) const {
    if (!settings_.controller || layer < 0 || size_t(layer) >= Rt().layers.size()) return {};
    const LayerRuntime& L = Rt().layers[size_t(layer)];
    // Outside a transition there is no next state, and the caller gets a default info.
    if (!L.transitioning) return {};
    return anim::AnimatorEvaluator(const_cast<Animator&>(*this), Rt(), *settings_.controller).Info(layer, L.next);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int32_t layer) const {
    AnimatorTransitionInfo info;
    if (!settings_.controller || layer < 0 || size_t(layer) >= Rt().layers.size()) return info;
    const LayerRuntime& L = Rt().layers[size_t(layer)];
    if (!L.transitioning) return info;
    info.nameHash = L.transHash;
    info.normalizedTime = L.BlendWeight();
    info.duration = L.transDuration;
    info.anyState = L.transAny;
    return info;
}

bool Animator::IsInTransition(int32_t layer) const {
    if (!settings_.controller || layer < 0 || size_t(layer) >= Rt().layers.size()) return false;
    return Rt().layers[size_t(layer)].transitioning;
}

bool Animator::HasState(int32_t layer, int32_t stateId) const {
    return settings_.controller && settings_.controller->StateIndex(layer, stateId) >= 0;
}

// Lists the clips of the current state alone, even during a transition. The clip pointers belong
// to the controller, so they hold only as long as something keeps it alive.
void Animator::GetCurrentAnimatorClipInfo(int32_t layer, std::vector<AnimatorClipInfo>& out) const {
    out.clear();
    if (!settings_.controller || layer < 0 || size_t(layer) >= Rt().layers.size()) return;
    const int32_t s = Rt().layers[size_t(layer)].cur.state;
    if (s < 0) return;
    anim::AnimatorEvaluator ev(const_cast<Animator&>(*this), Rt(), *settings_.controller);
    const AnimatorMotion& m = ev.State(layer, s).motion;
    // A fixed array on the stack receives the blend weights, which spares an allocation; children
    // with zero weight are left out of the result.
    float w[kMaxBlendChildren];
    const int32_t n = ev.Weights(m, w);
    for (int32_t i = 0; i < n; ++i)
        if (w[i] > 0) out.push_back({settings_.controller->AnimationClips()[size_t(ev.ClipOf(m, i))].get(), w[i]});
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int32_t layer) const {
    std::vector<AnimatorClipInfo> out;
    GetCurrentAnimatorClipInfo(layer, out);
    return out;
}

// ------------------------------------------------------------------ requests

namespace {
// A layer of 0 or more must itself contain the state. A negative layer means any, and the first
// layer that has the state wins.
int32_t ResolveLayer(const AnimatorController* c, int32_t stateHash, int32_t layer) {
    if (!c) return -1;
    if (layer >= 0) return c->StateIndex(layer, stateHash) >= 0 ? layer : -1;
    for (size_t l = 0; l < c->Layers().size(); ++l)
        if (c->StateIndex(int32_t(l), stateHash) >= 0) return int32_t(l);
    return -1;
}
}  // namespace

// Stores the request in the layer instead of switching states here, so it can be made from a
// callback as well. Each layer has one slot: of two requests made before the slot is used, the
// later one replaces the earlier. An unknown state is reported and changes nothing.
static void QueueRequest(const Animator& a, const std::shared_ptr<const AnimatorController>& c,
                         std::vector<LayerRuntime>& layers, int32_t hash, int32_t layer, Request kind, float time,
                         float duration) {
    if (!c) return;
    const int32_t l = ResolveLayer(c.get(), hash, layer);
    if (l < 0 || size_t(l) >= layers.size()) {
        Log::Warningf("Animator on '{}': state with hash {} could not be found", Who(a), hash);
        return;
    }
    LayerRuntime& L = layers[size_t(l)];
    L.request = kind;
    L.requestState = c->StateIndex(l, hash);
    L.requestTime = time;
    L.requestDuration = duration;
}

void Animator::Play(int32_t hash, int32_t layer, float t) {
    QueueRequest(*this, settings_.controller, Rt().layers, hash, layer, Request::Play, t, 0);
}

void Animator::PlayInFixedTime(std::string_view name, int32_t layer, float t) {
    QueueRequest(*this, settings_.controller, Rt().layers, StringToHash(name), layer, Request::PlayFixed, t, 0);
}

void Animator::CrossFade(int32_t hash, float d, int32_t layer, float t) {
    QueueRequest(*this, settings_.controller, Rt().layers, hash, layer, Request::CrossFade, t, d);
}

void Animator::CrossFadeInFixedTime(int32_t hash, float seconds, int32_t layer, float t) {
    QueueRequest(*this, settings_.controller, Rt().layers, hash, layer, Request::CrossFadeFixed, t, seconds);
}

// ------------------------------------------------------------------ root motion and IK state

bool Animator::HasRootMotion() const {
    if (!settings_.controller) return false;
    for (const auto& c : settings_.controller->AnimationClips())
        if (c->HasRootMotion()) return true;
    return false;
}

Vector3 Animator::DeltaPosition() const { return Rt().deltaPosition; }
Quaternion Animator::DeltaRotation() const { return Rt().deltaRotation; }
Vector3 Animator::Velocity() const { return Rt().velocity; }
Vector3 Animator::AngularVelocity() const { return Rt().angularVelocity; }
// Gives the place the root motion leads to, measured from the transform as it stood just before
// the move callbacks. An OnAnimatorMove handler can therefore assign it directly.
Vector3 Animator::RootPosition() const { return Rt().basePosition + Rt().deltaPosition; }
Quaternion Animator::RootRotation() const { return (Rt().baseRotation * Rt().deltaRotation).Normalized(); }

namespace {
// An enum value out of range is pulled to the nearest valid index, which keeps the array access in
// bounds.
int32_t GoalIndex(AvatarIKGoal g) { return Mathf::Clamp(int32_t(g), 0, kIKGoalCount - 1); }
int32_t HintIndex(AvatarIKHint h) { return Mathf::Clamp(int32_t(h), 0, kIKGoalCount - 1); }
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal g, const Vector3& p) { Rt().goals[GoalIndex(g)].position = p; }
Vector3 Animator::GetIKPosition(AvatarIKGoal g) const { return Rt().goals[GoalIndex(g)].position; }
// Weights are zeroed before each IK pass while positions and rotations stay, so a callback has to
// set the weight again in every evaluation in which the goal should act.
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) { Rt().goals[GoalIndex(g)].positionWeight = Mathf::Clamp01(w); }
float Animator::GetIKPositionWeight(AvatarIKGoal g) const { return Rt().goals[GoalIndex(g)].positionWeight; }
void Animator::SetIKRotation(AvatarIKGoal g, const Quaternion& q) { Rt().goals[GoalIndex(g)].rotation = q.Normalized(); }
Quaternion Animator::GetIKRotation(AvatarIKGoal g) const { return Rt().goals[GoalIndex(g)].rotation; }
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) { Rt().goals[GoalIndex(g)].rotationWeight = Mathf::Clamp01(w); }
float Animator::GetIKRotationWeight(AvatarIKGoal g) const { return Rt().goals[GoalIndex(g)].rotationWeight; }
void Animator::SetIKHintPosition(AvatarIKHint h, const Vector3& p) { Rt().hints[HintIndex(h)].position = p; }
Vector3 Animator::GetIKHintPosition(AvatarIKHint h) const { return Rt().hints[HintIndex(h)].position; }
void Animator::SetIKHintPositionWeight(AvatarIKHint h, float w) { Rt().hints[HintIndex(h)].weight = Mathf::Clamp01(w); }
float Animator::GetIKHintPositionWeight(AvatarIKHint h) const { return Rt().hints[HintIndex(h)].weight; }
void Animator::SetLookAtPosition(const Vector3& p) { Rt().lookPosition = p; }

void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    Runtime& r = Rt();
    r.lookWeight = Mathf::Clamp01(weight);
    r.bodyWeight = Mathf::Clamp01(body);
    r.headWeight = Mathf::Clamp01(head);
    r.eyesWeight = Mathf::Clamp01(eyes);
    r.clampWeight = Mathf::Clamp01(clamp);
}

// ------------------------------------------------------------------ evaluation

void Animator::Update(float deltaTime) {
    // Advances and writes in one go, for callers that drive the animator by hand rather than
    // through the module's separate passes.
    Evaluate(deltaTime);
    WritePose();
}

// The order of the steps matters: layers, pose, events, root motion, then IK on the pose just
// sampled. Handlers may change the object or this animator in between, so component ids are
// resolved again before use and structural changes are postponed. It does nothing without a
// controller or an object.
void Animator::Evaluate(float deltaTime) {
    GameObject* go = GetGameObject();
    if (!settings_.controller || !go) return;
    EnsureBound();
    Runtime& r = Rt();
    // A callback that evaluates this same animator again would disturb the step in progress, so
    // the inner call returns.
    if (r.evaluating) return;
    r.evaluating = true;
    anim::AnimatorEvaluator ev(*this, r, *settings_.controller);
    const float dt = deltaTime * settings_.speed;

    // All layers advance before the pose is sampled, so the blend sees the states of one moment.
    for (size_t l = 0; l < r.layers.size(); ++l) ev.StepLayer(int32_t(l), dt);
    ev.SamplePose();
    bool moved = false;
    const RootMotionDelta d = ev.MotionAndEvents(settings_.fireEvents, moved);

    if (settings_.fireEvents)
        for (const AnimationEvent* e : r.pendingEvents) AnimationEventDispatch::Send(*go, *e, r.dispatchScratch);

    Transform* t = GetTransform();
    // Read after the events went out, so that a handler which moved the object does not falsify
    // the base.
    r.basePosition = t->Position();
    r.baseRotation = t->Rotation();
    r.hadRootMotion = moved;
    // The clip's move is in the character's frame and is turned into world space here. The
    // rotation stays local, which is why it is multiplied on the right wherever it is applied.
    r.deltaPosition = moved ? t->TransformVector(d.position) : Vector3::Zero();
    r.deltaRotation = moved ? d.rotation : Quaternion::Identity();
    // Velocity divides by the unscaled step. At speed 2 and a step of 0.02 the clip advances 0.04,
    // and a resulting move of 0.1 counts as 5 units per second, the speed really seen.
    if (deltaTime > 0) {
        r.velocity = r.deltaPosition / deltaTime;
        float angle;
        Vector3 axis;
        r.deltaRotation.ToAngleAxis(angle, axis);
        // Takes the shorter way round: 350 degrees becomes -10, so a small backward turn is not
        // read as a fast forward spin.
        if (angle > 180.f) angle -= 360.f;
        // The axis is turned from local to world space, and the angle becomes radians per second:
        // 9 degrees in 0.02 s gives about 7.85.
        r.angularVelocity = t->Rotation() * axis * (angle * Mathf::Deg2Rad / deltaTime);
    } else {
        r.velocity = r.angularVelocity = Vector3::Zero();
    }

    // The object's behaviours that take animator callbacks, as they stand now.
    r.callbackTargets.clear();
    for (auto& c : go->Components()) {
        if (!c || c->IsDestroyed() || !c->TypeInfo().isBehaviour) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        const uint8_t mask = CallbackMask(b);
        // Disabled behaviours are left out here, whereas animation events reach them too.
        if (b->Enabled() && (mask & (kMaskMove | kMaskIK))) r.callbackTargets.emplace_back(b->Id(), mask);
    }
    // An earlier callback may have destroyed or disabled a behaviour in the list, so each one is
    // checked again right before its call.
    auto live = [](HandleId id) {
        auto* b = static_cast<Behaviour*>(HandleTable::Resolve(id));
        return b && !b->IsDestroyed() && b->Enabled() ? b : nullptr;
    };
    bool handled = false;
    for (auto [id, mask] : r.callbackTargets) {
        Behaviour* b = mask & kMaskMove ? live(id) : nullptr;
        if (!b) continue;
        // Set before the call, so a handler takes over the root motion even if it then throws.
        // Further handlers are still called.
        handled = true;
        Guarded("OnAnimatorMove", [&] { return b->ToString(); }, [&] { b->OnAnimatorMove(); });
    }
    if (!handled && settings_.applyRootMotion && moved) {
        Rigidbody* body = go->GetComponent<Rigidbody>();
        // A dynamic body is driven through its velocity so that the simulation can still stop it
        // at obstacles. A kinematic body is moved to the target, and without a body the transform
        // is set directly.
        if (body && !body->IsKinematic()) {
            // A zero step gives no meaningful speed, so the body keeps the velocity it has.
            if (deltaTime > 0) {
                Vector3 v = r.deltaPosition / deltaTime;
                // Gravity keeps the vertical speed unless the clip itself rises or sinks.
                if (std::fabs(r.deltaPosition.y) < 1e-6f) v.y = body->Velocity().y;
                body->SetVelocity(v);
            }
            body->MoveRotation((body->Rotation() * r.deltaRotation).Normalized());
        } else if (body) {
            body->MovePosition(body->Position() + r.deltaPosition);
            body->MoveRotation((body->Rotation() * r.deltaRotation).Normalized());
        } else {
            t->SetPositionAndRotation(t->Position() + r.deltaPosition, (t->Rotation() * r.deltaRotation).Normalized());
        }
    }

    // IK pass: goals are set afresh by the callbacks of every evaluation.
    for (auto& g : r.goals) g.positionWeight = g.rotationWeight = 0;
    for (auto& h : r.hints) h.weight = 0;
    r.lookWeight = 0;
    bool ikCalled = false;
    // The callback runs once for each layer with an IK pass. The goals are shared by the layers,
    // so a later call overwrites what an earlier one set.
    for (size_t l = 0; l < r.layers.size(); ++l) {
        if (!settings_.controller->Layers()[l].ikPass) continue;
        for (auto [id, mask] : r.callbackTargets) {
            Behaviour* b = mask & kMaskIK ? live(id) : nullptr;
            if (!b) continue;
            ikCalled = true;
            Guarded("OnAnimatorIK", [&] { return b->ToString(); }, [&] { b->OnAnimatorIK(int32_t(l)); });
        }
    }
    // Solved once after all callbacks, from the final goals, and skipped when nobody handled IK or
    // no avatar maps the limbs.
    if (ikCalled && settings_.avatar) ev.SolveIK();

    // Must be cleared before the postponed work, or SetController and Rebind would merely queue
    // themselves again.
    r.evaluating = false;
    if (r.hasPendingController) {
        r.hasPendingController = false;
        // This destroys the Runtime that r refers to, so r must not be used afterwards. A rebind
        // pending at the same time goes with it; the new Runtime starts unbound and reset anyway.
        SetController(std::move(r.pendingController));
    } else if (r.pendingRebind) {
        r.pendingRebind = false;
        Rebind();
    }
}

void Animator::WritePose() {
    // Writes nothing until a pose is valid for the current bindings, so a fresh, reset or unbound
    // animator leaves its bones as they are.
    if (!settings_.controller || !rt_ || !rt_->bound || !rt_->poseValid) return;
    rt_->bindings.Write(rt_->pose);
}

}  // namespace engine
