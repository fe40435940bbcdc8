/*
 * Turns controller JSON into an AnimatorController and keeps loaded ones in a cache. Load fetches
 * the text by resource name and hands it to Parse, which lets a reader fill a fresh controller and
 * turns a refusal into a null result with a message. The reader takes the parameters first, then
 * goes over the layers twice: the first pass creates states, machines, motions and behaviour
 * slots, the second resolves what refers to them by name. References between these parts are
 * stored as indices into the controller's or layer's lists, so the order of those lists must not
 * change once they are read.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

using Json = nlohmann::json;

// The spelling matches what the reader accepts for "type", and refusal messages use it. The return
// after the switch serves values outside the enum, which a cast can produce.
std::string_view AnimatorControllerParameterTypeName(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float: return "Float";
        case AnimatorControllerParameterType::Int: return "Int";
        case AnimatorControllerParameterType::Bool: return "Bool";
        case AnimatorControllerParameterType::Trigger: return "Trigger";
    }
    return "Float";
}

std::string_view AnimatorConditionModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If: return "If";
        case AnimatorConditionMode::IfNot: return "IfNot";
        case AnimatorConditionMode::Greater: return "Greater";
        case AnimatorConditionMode::Less: return "Less";
        case AnimatorConditionMode::Equals: return "Equals";
        case AnimatorConditionMode::NotEqual: return "NotEqual";
    }
    return "If";
}

namespace {
// Thrown from any depth of the reader and caught in Parse. It does not derive from std::exception,
// so a general handler for that type would not catch it.
struct Refusal {
    std::string message;
};
// Being noreturn, it lets a function such as StateOf end in a refusal without a return value, and
// lets callers use a checked value straight after the test.
[[noreturn]] void Refuse(std::string message) { throw Refusal{std::move(message)}; }
}  // namespace

// Reads the controller file format:
// { "parameters": [{"name", "type": Float|Int|Bool|Trigger, "default"}],
//   "layers": [{"name", "weight", "ikPass", "defaultState", "behaviours": [names],
//               "stateMachines": [{"name", "defaultState", "behaviours"}],
//               "states": [{"name", "tag", "speed", "speedParameter", "loop", "machine", "behaviours",
//                           "motion": "Clip" | {"clip"} | {"blend", "parameter" | "parameters", "children"},
//                           "transitions": [{"to", "conditions": [{"parameter", "mode", "threshold"}],
//                                            "exitTime", "duration", "fixedDuration", "offset"}]}],
//               "anyStateTransitions": [... with "canTransitionToSelf"]}] }
class AnimatorControllerReader {
public:
    explicit AnimatorControllerReader(AnimatorController& c) : c_(c) {}

    // Parameters must come before layers, because speed parameters, blend trees and conditions are
    // stored as parameter indices. "name" is accepted but not read: the controller's name is the
    // one given to Parse.
    void Read(const Json& root) {
        Object(root, "the controller");
        Keys(root, {"name", "parameters", "layers"}, "the controller");
        if (root.contains("parameters")) ReadParameters(Array(root["parameters"], "parameters"));
        const Json& layers = Array(Field(root, "layers", "the controller"), "layers");
        if (layers.empty()) Refuse("no layers");
        for (const Json& l : layers) ReadLayerShape(l);
        // The first pass appended one layer for each list entry, so index i means the same layer
        // in the JSON and in layers_. The links wait until here so that a transition may name a
        // state further down the file.
        for (size_t i = 0; i < layers.size(); ++i) ReadLayerLinks(layers[i], c_.layers_[i]);
    }

private:
    // --- JSON shape helpers
    static void Object(const Json& j, const std::string& what) {
        if (!j.is_object()) Refuse(fmt::format("{} is not an object", what));
    }
    static const Json& Array(const Json& j, const std::string& what) {
        if (!j.is_array()) Refuse(fmt::format("{} is not a list", what));
        return j;
    }
    static const Json& Field(const Json& j, const char* key, const std::string& what) {
        auto it = j.find(key);
        if (it == j.end()) Refuse(fmt::format("{} has no \"{}\"", what, key));
        return *it;
    }
    // Refuses fields it does not know, so a misspelt optional one such as "exitTme" stops the load
    // instead of silently leaving its default. A new field in the format has to be added to the
    // matching list here too.
    static void Keys(const Json& j, std::initializer_list<const char*> allowed, const std::string& what) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || it.key() == a;
            if (!ok) Refuse(fmt::format("unknown field \"{}\" in {}", it.key(), what));
        }
    }
    // When not required, a missing field reads as empty text, so callers can't tell it from "". A
    // field that is present with another type is refused even when optional.
    static std::string Text(const Json& j, const char* key, const std::string& what, bool required = true) {
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) Refuse(fmt::format("{} has no \"{}\"", what, key));
            return {};
        }
        if (!it->is_string()) Refuse(fmt::format("\"{}\" of {} is not text", key, what));
        return it->get<std::string>();
    }
    // The fallback stands in for a missing field only. An explicit null is not a number and is
    // refused.
    static float Number(const Json& j, const char* key, float fallback, const std::string& what) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) Refuse(fmt::format("\"{}\" of {} is not a number", key, what));
        return it->get<float>();
    }
    static bool Flag(const Json& j, const char* key, bool fallback, const std::string& what) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) Refuse(fmt::format("\"{}\" of {} is not true or false", key, what));
        return it->get<bool>();
    }

    // --- parameters
    void ReadParameters(const Json& list) {
        // Each parameter is finished and indexed before the next is read, so the duplicate check
        // sees the ones declared earlier.
        for (const Json& p : list) {
            Object(p, "a parameter");
            const std::string name = Text(p, "name", "a parameter");
            const std::string what = fmt::format("parameter '{}'", name);
            Keys(p, {"name", "type", "default"}, what);
            const std::string type = Text(p, "type", what);
            AnimatorControllerParameter par;
            par.name = name;
            par.nameHash = AnimatorNameHash(name);
            if (type == "Float") par.type = AnimatorControllerParameterType::Float;
            else if (type == "Int") par.type = AnimatorControllerParameterType::Int;
            else if (type == "Bool") par.type = AnimatorControllerParameterType::Bool;
            else if (type == "Trigger") par.type = AnimatorControllerParameterType::Trigger;
            else Refuse(fmt::format("unknown type '{}' of {}", type, what));
            // Bool and Trigger take true or false, Float and Int take a number. A default of 1 for
            // a Bool is refused rather than converted.
            if (auto it = p.find("default"); it != p.end()) {
                if (par.type == AnimatorControllerParameterType::Bool || par.type == AnimatorControllerParameterType::Trigger) {
                    if (!it->is_boolean()) Refuse(fmt::format("default of {} is not true or false", what));
                    par.defaultBool = it->get<bool>();
                } else {
                    if (!it->is_number()) Refuse(fmt::format("default of {} is not a number", what));
                    par.defaultFloat = it->get<float>();
                    // Both number fields are filled whatever the type, and the integer one drops
                    // the fraction toward zero: 2.7 gives defaultInt 2.
                    par.defaultInt = int32_t(par.defaultFloat);
                }
            }
            // Compares hashes, not names, since lookups go by hash alone. Two different names with
            // the same hash are refused as well, otherwise one of them could not be reached.
            if (c_.ParameterIndex(par.nameHash) >= 0) Refuse(fmt::format("{} is declared twice", what));
            c_.parameters_.push_back(par);
            c_.parameterByHash_.emplace_back(par.nameHash, int32_t(c_.parameters_.size() - 1));
            // Sorted after each addition because ParameterIndex does a binary search, and the
            // duplicate check for the next parameter already relies on it. The list holds hash and
            // index pairs, so parameters_ itself keeps the file order.
            std::sort(c_.parameterByHash_.begin(), c_.parameterByHash_.end());
        }
    }

    // Gives the position in parameters_, never -1: an unknown name ends the read. Callers can
    // index the list with the result directly.
    int32_t Parameter(const std::string& name, const std::string& where) const {
        const int32_t i = c_.ParameterIndex(AnimatorNameHash(name));
        if (i < 0) Refuse(fmt::format("unknown parameter '{}' in {}", name, where));
        return i;
    }

    // Every mention gets a slot of its own, so a name used by two states takes two slots. Whether
    // the name is registered is not checked here; FirstUnregisteredBehaviour answers that.
    int32_t BehaviourSlot(const std::string& name) {
        if (name.empty()) Refuse("a behaviour without a name");
        c_.behaviourSlots_.push_back(name);
        return int32_t(c_.behaviourSlots_.size() - 1);
    }

    // Returns the slots in file order, or an empty list when the field is absent.
    std::vector<int32_t> Behaviours(const Json& j, const std::string& what) {
        std::vector<int32_t> out;
        auto it = j.find("behaviours");
        if (it == j.end()) return out;
        for (const Json& b : Array(*it, fmt::format("behaviours of {}", what))) {
            if (!b.is_string()) Refuse(fmt::format("a behaviour of {} is not a name", what));
            out.push_back(BehaviourSlot(b.get<std::string>()));
        }
        return out;
    }

    // A clip used by several motions is stored once in clips_ and shares one index. The search
    // compares the clips found, not the names.
    int32_t Clip(const std::string& name, const std::string& where) {
        auto clip = AnimationClipLibrary::Find(name);
        if (!clip) Refuse(fmt::format("unknown clip '{}' in {}", name, where));
        for (size_t i = 0; i < c_.clips_.size(); ++i)
            if (c_.clips_[i] == clip) return int32_t(i);
        c_.clips_.push_back(clip);
        return int32_t(c_.clips_.size() - 1);
    }

    // --- layers, first pass: names of states and machines, motions and behaviours
    void ReadLayerShape(const Json& l) {
        // The layer is built in a local and appended only at the end, so until then layers_ holds
        // just the earlier layers. The duplicate check and the default weight both depend on that.
        Object(l, "a layer");
        AnimatorControllerLayer layer;
        layer.name = Text(l, "name", "a layer");
        const std::string what = fmt::format("layer '{}'", layer.name);
        Keys(l, {"name", "weight", "ikPass", "defaultState", "behaviours", "stateMachines", "states",
                 "anyStateTransitions"},
             what);
        if (c_.LayerIndex(layer.name) >= 0) Refuse(fmt::format("{} is declared twice", what));
        layer.pathHash = AnimatorNameHash(layer.name);
        // Without a "weight", the first layer gets 1 and later ones 0, so an added layer starts
        // without influence until it is given a weight.
        layer.defaultWeight = Number(l, "weight", c_.layers_.empty() ? 1.f : 0.f, what);
        layer.ikPass = Flag(l, "ikPass", false, what);
        layer.behaviours = Behaviours(l, what);
        const Json& states = Array(Field(l, "states", what), fmt::format("states of {}", what));
        if (states.empty()) Refuse(fmt::format("{} has no states", what));
        // The layer is passed along half filled so that ReadStateShape can compare the new name
        // with the states already read.
        for (const Json& s : states) layer.states.push_back(ReadStateShape(s, layer));
        // Machines are read after the states so that each machine name can be checked against the
        // full list of states. A transition's "to" may name either kind, and a shared name would
        // make it ambiguous.
        if (auto it = l.find("stateMachines"); it != l.end()) {
            for (const Json& m : Array(*it, fmt::format("state machines of {}", what))) {
                Object(m, "a state machine");
                AnimatorStateMachine sm;
                sm.name = Text(m, "name", "a state machine");
                const std::string mwhat = fmt::format("state machine '{}'", sm.name);
                Keys(m, {"name", "defaultState", "behaviours"}, mwhat);
                // Qualified by the layer, in the same form as a state's full path: machine
                // "Combat" in layer "Base" hashes "Base.Combat".
                sm.pathHash = AnimatorNameHash(layer.name + "." + sm.name);
                sm.behaviours = Behaviours(m, mwhat);
                for (auto& st : layer.states)
                    if (st.name == sm.name) Refuse(fmt::format("{} has the name of a state", mwhat));
                layer.machines.push_back(std::move(sm));
            }
        }
        c_.layers_.push_back(std::move(layer));
    }

    // Reads what a state holds by itself. Its machine and transitions are only allowed as keys
    // here and are resolved in ReadLayerLinks, when the names they refer to exist.
    AnimatorState ReadStateShape(const Json& s, const AnimatorControllerLayer& layer) {
        Object(s, "a state");
        AnimatorState st;
        st.name = Text(s, "name", fmt::format("a state of layer '{}'", layer.name));
        const std::string what = fmt::format("state '{}'", st.name);
        Keys(s, {"name", "tag", "speed", "speedParameter", "loop", "machine", "motion", "behaviours", "transitions"},
             what);
        for (auto& other : layer.states)
            if (other.name == st.name) Refuse(fmt::format("{} is declared twice", what));
        st.nameHash = AnimatorNameHash(st.name);
        // For state "Run" in layer "Base", nameHash is that of "Run" and this one that of
        // "Base.Run". StateIndex accepts either.
        st.fullPathHash = AnimatorNameHash(layer.name + "." + st.name);
        st.tag = Text(s, "tag", what, false);
        st.tagHash = AnimatorNameHash(st.tag);
        st.speed = Number(s, "speed", 1.f, what);
        const std::string speedParam = Text(s, "speedParameter", what, false);
        if (!speedParam.empty()) {
            st.speedParameter = Parameter(speedParam, fmt::format("the speed of {}", what));
            if (c_.parameters_[size_t(st.speedParameter)].type != AnimatorControllerParameterType::Float)
                Refuse(fmt::format("speed parameter '{}' of {} is not a float", speedParam, what));
        }
        st.motion = ReadMotion(Field(s, "motion", what), what);
        // Supplies the default for "loop". In a 1D blend tree the children are already sorted, so
        // this is the clip with the lowest threshold, not the first in the file: thresholds 5, 0,
        // 2 take the clip at 0. ReadMotion refuses an empty tree, so front() has an element.
        const int32_t firstClip = st.motion.isBlendTree ? st.motion.children.front().clip : st.motion.clip;
        st.loop = Flag(s, "loop", c_.clips_[size_t(firstClip)]->IsLooping(), what);
        st.behaviours = Behaviours(s, what);
        return st;
    }

    // Accepts a bare clip name, an object with "clip", or a blend tree. The presence of "clip"
    // decides between the two objects, so one that has both "clip" and "blend" is refused for the
    // unknown field "blend".
    AnimatorMotion ReadMotion(const Json& m, const std::string& what) {
        AnimatorMotion motion;
        if (m.is_string()) {
            motion.clip = Clip(m.get<std::string>(), what);
            return motion;
        }
        Object(m, fmt::format("the motion of {}", what));
        if (m.contains("clip")) {
            Keys(m, {"clip"}, fmt::format("the motion of {}", what));
            motion.clip = Clip(Text(m, "clip", what), what);
            return motion;
        }
        Keys(m, {"blend", "parameter", "parameters", "children"}, fmt::format("the blend tree of {}", what));
        const std::string type = Text(m, "blend", fmt::format("the motion of {}", what));
        auto bt = BlendTreeTypeFromName(type);
        if (!bt) Refuse(fmt::format("unknown blend type '{}' in {}", type, what));
        motion.isBlendTree = true;
        motion.blendType = *bt;
        const std::string where = fmt::format("the blend tree of {}", what);
        // Finds the parameter and insists on Float, so a tree's parameterX and parameterY refer
        // only to float values.
        auto floatParam = [&](const std::string& name) {
            const int32_t i = Parameter(name, where);
            if (c_.parameters_[size_t(i)].type != AnimatorControllerParameterType::Float)
                Refuse(fmt::format("blend parameter '{}' of {} is not a float", name, what));
            return i;
        };
        // A 1D tree names one parameter under "parameter". The other types need exactly two under
        // "parameters", the first for x and the second for y.
        if (*bt == BlendTreeType::Simple1D) {
            motion.parameterX = floatParam(Text(m, "parameter", where));
        } else {
            const Json& ps = Array(Field(m, "parameters", where), fmt::format("parameters of {}", where));
            if (ps.size() != 2 || !ps[0].is_string() || !ps[1].is_string())
                Refuse(fmt::format("{} needs two parameter names", where));
            motion.parameterX = floatParam(ps[0].get<std::string>());
            motion.parameterY = floatParam(ps[1].get<std::string>());
        }
        const Json& children = Array(Field(m, "children", where), fmt::format("children of {}", where));
        if (children.empty()) Refuse(fmt::format("{} has no children", where));
        // The limit applies to each tree on its own; exactly kMaxBlendChildren children are still
        // accepted.
        if (children.size() > size_t(kMaxBlendChildren))
            Refuse(fmt::format("{} has more than {} children", where, kMaxBlendChildren));
        for (const Json& ch : children) {
            Object(ch, fmt::format("a child of {}", where));
            // Both "threshold" and "position" pass for any blend type, but only the one that suits
            // the type is read. A missing threshold counts as 0, while a missing position is
            // refused.
            Keys(ch, {"clip", "threshold", "position"}, fmt::format("a child of {}", where));
            BlendChildMotion child;
            child.clip = Clip(Text(ch, "clip", where), what);
            if (*bt == BlendTreeType::Simple1D) {
                child.threshold = Number(ch, "threshold", 0.f, where);
            } else {
                const Json& pos = Field(ch, "position", fmt::format("a child of {}", where));
                if (!pos.is_array() || pos.size() != 2 || !pos[0].is_number() || !pos[1].is_number())
                    Refuse(fmt::format("a child of {} needs a position [x, y]", where));
                child.position = {pos[0].get<float>(), pos[1].get<float>()};
            }
            motion.children.push_back(child);
        }
        // Puts 1D children in ascending threshold order whatever the file order. The stable sort
        // keeps children with equal thresholds in file order, so the result is the same on each
        // load.
        if (*bt == BlendTreeType::Simple1D)
            std::stable_sort(motion.children.begin(), motion.children.end(),
                             [](const BlendChildMotion& a, const BlendChildMotion& b) { return a.threshold < b.threshold; });
        return motion;
    }

    // --- layers, second pass: everything that names a state, a machine or a parameter
    void ReadLayerLinks(const Json& l, AnimatorControllerLayer& layer) {
        // Fills the existing layer in place. Machine defaults come first, then each state's
        // machine and transitions, because a transition to a machine copies that machine's default
        // state.
        const std::string what = fmt::format("layer '{}'", layer.name);
        const std::string def = Text(l, "defaultState", what, false);
        // Without a "defaultState" the layer starts in its first state. Index 0 exists because the
        // first pass refused layers with no states.
        layer.defaultState = def.empty() ? 0 : StateOf(layer, def, fmt::format("the default state of {}", what));
        if (auto it = l.find("stateMachines"); it != l.end()) {
            // machines was filled in list order with one entry for each item, so i pairs the JSON
            // with its machine. Unlike a layer, a machine must name its default state.
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& m = (*it)[i];
                AnimatorStateMachine& sm = layer.machines[i];
                const std::string mwhat = fmt::format("state machine '{}'", sm.name);
                const std::string d = Text(m, "defaultState", mwhat);
                sm.defaultState = StateOf(layer, d, fmt::format("the default state of {}", mwhat));
            }
        }
        const Json& states = l["states"];
        for (size_t i = 0; i < states.size(); ++i) {
            const Json& s = states[i];
            AnimatorState& st = layer.states[i];
            const std::string swhat = fmt::format("state '{}'", st.name);
            const std::string machine = Text(s, "machine", swhat, false);
            if (!machine.empty()) {
                st.machine = MachineOf(layer, machine);
                if (st.machine < 0) Refuse(fmt::format("unknown state machine '{}' in {}", machine, swhat));
            }
            if (auto it = s.find("transitions"); it != s.end())
                for (const Json& t : Array(*it, fmt::format("transitions of {}", swhat)))
                    st.transitions.push_back(ReadTransition(t, layer, st.name, false));
        }
        // Has to wait until the loop above has assigned every state to its machine. Entering a
        // machine means entering its default state, so a default outside it would lead the
        // transition to a state that does not belong there.
        for (auto& sm : layer.machines)
            if (layer.states[size_t(sm.defaultState)].machine != MachineOf(layer, sm.name))
                Refuse(fmt::format("the default state of state machine '{}' is not one of its states", sm.name));
        if (auto it = l.find("anyStateTransitions"); it != l.end())
            for (const Json& t : Array(*it, fmt::format("any-state transitions of {}", what)))
                layer.anyStateTransitions.push_back(ReadTransition(t, layer, "Any State", true));
    }

    // Returns -1 for an unknown name instead of refusing, because ReadTransition then goes on to
    // try the name as a state.
    static int32_t MachineOf(const AnimatorControllerLayer& layer, const std::string& name) {
        for (size_t i = 0; i < layer.machines.size(); ++i)
            if (layer.machines[i].name == name) return int32_t(i);
        return -1;
    }
    // Returns the index of the state or refuses, with "where" telling the reader of the message
    // which reference was wrong.
    static int32_t StateOf(const AnimatorControllerLayer& layer, const std::string& name, const std::string& where) {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) return int32_t(i);
        Refuse(fmt::format("unknown state '{}' in {}", name, where));
    }

    // Reads one transition from a state's list or from the any-state list. "from" is used for the
    // hash and the messages only; the source state's index is not stored.
    AnimatorStateTransition ReadTransition(const Json& t, const AnimatorControllerLayer& layer, const std::string& from,
                                           bool any) {
        Object(t, fmt::format("a transition of '{}'", from));
        const std::string to = Text(t, "to", fmt::format("a transition of '{}'", from));
        const std::string what = fmt::format("transition {} -> {}", from, to);
        // "canTransitionToSelf" is known only in the any-state list. On a state's own transition
        // it is refused as an unknown field, so the flag stays false there.
        if (any)
            Keys(t, {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"}, what);
        else
            Keys(t, {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset"}, what);
        AnimatorStateTransition tr;
        // Hashes the text with spaces around the arrow, such as "Idle -> Run" or "Any State ->
        // Run". Code that looks for a transition by name must build exactly this form.
        tr.nameHash = AnimatorNameHash(from + " -> " + to);
        // Machine names are tried first. For a machine, both its index and its default state are
        // stored, so destinationState is set in either case.
        const int32_t machine = MachineOf(layer, to);
        if (machine >= 0) {
            tr.destinationMachine = machine;
            tr.destinationState = layer.machines[size_t(machine)].defaultState;
        } else {
            tr.destinationState = StateOf(layer, to, what);
        }
        // Read by hand because null is allowed here and means the same as leaving the field out,
        // whereas Number would refuse it. An exit time of 0 still counts as having one.
        if (auto it = t.find("exitTime"); it != t.end() && !it->is_null()) {
            if (!it->is_number()) Refuse(fmt::format("\"exitTime\" of {} is not a number", what));
            tr.hasExitTime = true;
            tr.exitTime = it->get<float>();
        }
        // A negative duration becomes 0: -0.2 is stored as 0 and not refused.
        tr.duration = std::max(0.f, Number(t, "duration", 0.f, what));
        tr.hasFixedDuration = Flag(t, "fixedDuration", true, what);
        tr.offset = Number(t, "offset", 0.f, what);
        tr.canTransitionToSelf = Flag(t, "canTransitionToSelf", false, what);
        if (auto it = t.find("conditions"); it != t.end()) {
            for (const Json& c : Array(*it, fmt::format("conditions of {}", what))) {
                Object(c, fmt::format("a condition of {}", what));
                Keys(c, {"parameter", "mode", "threshold"}, fmt::format("a condition of {}", what));
                AnimatorCondition cond;
                const std::string pname = Text(c, "parameter", fmt::format("a condition of {}", what));
                cond.parameter = Parameter(pname, fmt::format("a condition of {}", what));
                const std::string mode = Text(c, "mode", fmt::format("a condition of {}", what));
                const auto type = c_.parameters_[size_t(cond.parameter)].type;
                const bool boolean =
                    type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
                if (mode == "If") cond.mode = AnimatorConditionMode::If;
                else if (mode == "IfNot") cond.mode = AnimatorConditionMode::IfNot;
                else if (mode == "Greater") cond.mode = AnimatorConditionMode::Greater;
                else if (mode == "Less") cond.mode = AnimatorConditionMode::Less;
                else if (mode == "Equals") cond.mode = AnimatorConditionMode::Equals;
                else if (mode == "NotEqual") cond.mode = AnimatorConditionMode::NotEqual;
                else Refuse(fmt::format("unknown condition mode '{}' in {}", mode, what));
                const bool boolMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
                const bool intMode = cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
                // Bool and Trigger take If and IfNot, Float takes Greater and Less, Int takes
                // those two plus Equals and NotEqual. For Equals on a Float, the first test passes
                // since neither side is boolean, then intMode with a type other than Int refuses
                // it.
                if (boolean != boolMode || (intMode && type != AnimatorControllerParameterType::Int))
                    Refuse(fmt::format("mode '{}' does not suit {} parameter '{}' in {}", mode,
                                       AnimatorControllerParameterTypeName(type), pname, what));
                cond.threshold = Number(c, "threshold", 0.f, fmt::format("a condition of {}", what));
                tr.conditions.push_back(cond);
            }
        }
        // With neither, nothing would say when the transition is to be taken. An exit time alone
        // is enough, and so is a single condition.
        if (tr.conditions.empty() && !tr.hasExitTime)
            Refuse(fmt::format("{} has neither conditions nor an exit time", what));
        return tr;
    }

    AnimatorController& c_;
};

// The pairs sort by hash and then by index. Pairing the wanted hash with INT32_MIN puts the search
// key before any real index, so lower_bound lands on the entry for that hash if there is one.
// Otherwise it lands on a larger hash or the end, and the result is -1.
int32_t AnimatorController::ParameterIndex(int32_t hash) const {
    auto it = std::lower_bound(parameterByHash_.begin(), parameterByHash_.end(), std::make_pair(hash, INT32_MIN));
    return it != parameterByHash_.end() && it->first == hash ? it->second : -1;
}

int32_t AnimatorController::ParameterIndex(std::string_view name) const { return ParameterIndex(AnimatorNameHash(name)); }

// Matches the short name or the full path and returns the first state that fits. A layer outside
// the list, negative ones included, gives -1, the same as an unknown state.
int32_t AnimatorController::StateIndex(int32_t layer, int32_t hash) const {
    if (layer < 0 || size_t(layer) >= layers_.size()) return -1;
    const auto& states = layers_[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return int32_t(i);
    return -1;
}

int32_t AnimatorController::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return int32_t(i);
    return -1;
}

// An empty result means that every slot's name is registered. It can't be mistaken for a slot,
// because BehaviourSlot refuses empty names. Parse does not call this, so a controller with an
// unknown behaviour still parses.
std::string AnimatorController::FirstUnregisteredBehaviour() const {
    for (const std::string& n : behaviourSlots_)
        if (!StateMachineBehaviourRegistry::IsRegistered(n)) return n;
    return {};
}

// Returns null with the reason in "error", or a controller with "error" empty. On a refusal the
// half-filled controller is released with the local pointer, so callers get a complete one or
// none.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view json, std::string name,
                                                                    std::string& error) {
    error.clear();
    auto c = std::shared_ptr<AnimatorController>(new AnimatorController());
    c->name_ = std::move(name);
    try {
        Json root = Json::parse(json);
        AnimatorControllerReader(*c).Read(root);
    } catch (const Refusal& r) {
        error = r.message;
        return nullptr;
    } catch (const Json::exception& e) {
        // Covers malformed text, which the JSON library reports by throwing, as well as its errors
        // on access. Refusals from the reader are caught above and keep their own message.
        error = fmt::format("not valid controller JSON: {}", e.what());
        return nullptr;
    }
    return c;
}

namespace {
// The source text is kept beside the controller so that Load can tell whether the resource has
// changed since it was parsed.
struct CacheEntry {
    std::string text;
    std::shared_ptr<const AnimatorController> controller;
};
// The map is created on first use, so a Load during static initialisation finds it ready. The
// transparent std::less<> lets find take a string_view without building a string.
std::map<std::string, CacheEntry, std::less<>>& Cache() {
    static std::map<std::string, CacheEntry, std::less<>> cache;
    return cache;
}
}  // namespace

// The text is fetched on every call, and the cache saves only the parsing. Unchanged text returns
// the same shared controller. Changed text is parsed anew and replaces the entry, while holders of
// the old controller keep theirs. A refused text is not cached, so the next call tries and logs
// again.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view resourceName) {
    auto text = Resources::LoadText(resourceName);
    if (!text) {
        Log::Errorf("Animator controller '{}' refused: the file is missing", resourceName);
        return nullptr;
    }
    auto it = Cache().find(resourceName);
    if (it != Cache().end() && it->second.text == *text) return it->second.controller;
    std::string error;
    auto c = Parse(*text, std::string(resourceName), error);
    if (!c) {
        Log::Errorf("Animator controller '{}' refused: {}", resourceName, error);
        return nullptr;
    }
    // The text is moved only now, after Parse has read it through a view.
    Cache()[std::string(resourceName)] = CacheEntry{std::move(*text), c};
    return c;
}

// Drops the cache's references only. A controller still held elsewhere lives on, but the next Load
// of its name parses a separate one.
void AnimatorController::ClearCache() { Cache().clear(); }

}  // namespace engine
