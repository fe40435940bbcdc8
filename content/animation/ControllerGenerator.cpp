/*
 * Writes the animator controllers as JSON text: parameters, layers, states and the transitions
 * between them. Small helpers make conditions, transitions and blend trees, StateList gathers the
 * states of one layer, and a function per controller puts them together. Build chooses the
 * controller by name and WriteAll saves the whole set under the data folder. States and
 * transitions come out in the order they are added, and that order counts where two transitions
 * can match at once. State names are plain strings, so a transition's target has to be spelled as
 * in its Add call.
 */
#include "content/animation/ControllerGenerator.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/animation/CarDoorClips.h"
#include "content/animation/CombatClips.h"
#include "content/animation/HumanoidLocomotion.h"
#include "content/animation/HumanoidPoses.h"
#include "engine/platform/Log.h"

namespace Content {

using Json = nlohmann::ordered_json;
using L = HumanoidLocomotion;

namespace {

// Behaviours the game's code registers under these names.
constexpr const char* kShootingAssistant = "ShootingAssistant";
constexpr const char* kMeleeHitAssistant = "MeleeHitAssistant";
constexpr const char* kNpcShootingAssistant = "NPCShootingAssistant";
constexpr const char* kNpcMeleeHitAssistant = "NPCMeleeHitAssistant";
// Attached to the "CarExit" state machine in SmartHumanoid, not to a single state like the four
// above.
constexpr const char* kForceGetOutReset = "ForceGetOutReset";

// Vehicle kinds as the animator integer "VehicleType" carries them.
constexpr int kCar = 0, kMotorbike = 2, kBicycle = 3, kTank = 4, kCopter = 5, kBoat = 6, kPlane = 7, kMech = 8;

// Turns a short name into the full one, so the JSON refers to the clips by the names their
// builders gave them.
std::string Clip(std::string_view shortName) { return HumanoidPoses::ClipName(shortName); }

// --- small JSON builders

Json If(const char* p) { return {{"parameter", p}, {"mode", "If"}}; }
Json IfNot(const char* p) { return {{"parameter", p}, {"mode", "IfNot"}}; }
Json Greater(const char* p, float v) { return {{"parameter", p}, {"mode", "Greater"}, {"threshold", v}}; }
Json Less(const char* p, float v) { return {{"parameter", p}, {"mode", "Less"}, {"threshold", v}}; }
Json Equals(const char* p, int v) { return {{"parameter", p}, {"mode", "Equals"}, {"threshold", v}}; }

// One transition before it becomes JSON. Conditions in one transition must hold together;
// alternatives need separate transitions.
struct To {
    std::string to;
    std::vector<Json> conditions;
    float duration = 0.15f;
    // Left empty, the transition waits for its conditions alone; set, it is the fraction of the
    // state's clip at which it may leave.
    std::optional<float> exitTime;
    bool toSelf = false;
    bool any = false;

    Json ToJson() const {
        Json t = {{"to", to}};
        if (!conditions.empty()) t["conditions"] = conditions;
        if (exitTime) t["exitTime"] = *exitTime;
        t["duration"] = duration;
        // Written just for any-state transitions that ask for it; without the key, the reader's
        // default applies.
        if (any && toSelf) t["canTransitionToSelf"] = true;
        return t;
    }
};

// A transition driven by conditions, with no exit time, so it can cut the current clip short.
To Go(std::string to, std::initializer_list<Json> conditions, float duration = 0.15f) {
    return To{std::move(to), conditions, duration, std::nullopt, false, false};
}
To AtEnd(std::string to, float exitTime = 0.9f, float duration = 0.15f) {
    return To{std::move(to), {}, duration, exitTime, false, false};
}

// Children are listed with rising thresholds in the calls below, from slow to fast or from falling
// to rising.
Json Blend1D(const char* param, std::initializer_list<std::pair<const char*, float>> children) {
    Json c = Json::array();
    for (auto& [clip, t] : children) c.push_back({{"clip", Clip(clip)}, {"threshold", t}});
    return {{"blend", "Simple1D"}, {"parameter", param}, {"children", c}};
}

struct Placed {
    const char* clip;
    float x, y;
};
// The first parameter is the x axis and the second the y axis, matching the x and y of Placed.
Json Blend2D(const char* type, const char* px, const char* py, std::initializer_list<Placed> children) {
    Json c = Json::array();
    for (const Placed& p : children) c.push_back({{"clip", Clip(p.clip)}, {"position", {p.x, p.y}}});
    return {{"blend", type}, {"parameters", {px, py}}, {"children", c}};
}

// Gathers one layer's states and any-state transitions, then Layer copies them out as JSON. States
// are handed back by reference, so tags, behaviours and transitions can be added after Add.
class StateList {
public:
    Json& Add(const std::string& name, Json motion) {
        // A plain string is a clip's short name and gets the prefix; a blend tree is an object and
        // goes in as it is, its children being prefixed already.
        Json s = {{"name", name}, {"motion", motion.is_string() ? Json(Clip(motion.get<std::string>())) : motion}};
        states_.push_back(std::move(s));
        return states_.back();
    }
    // The first transition creates the "transitions" array, so a state without exits has no such
    // key.
    static void Tr(Json& state, const To& t) { state["transitions"].push_back(t.ToJson()); }
    void Any(To t) {
        // Marks the transition first, because ToJson looks at this flag when it decides on the
        // self-transition key.
        t.any = true;
        any_.push_back(t.ToJson());
    }
    Json& State(const std::string& name) {
        for (Json& s : states_)
            if (s["name"] == name) return s;
        // A misspelled name stops the generation here instead of adding an empty state.
        throw std::logic_error("no state " + name);
    }
    Json Layer(const std::string& name, const std::string& defaultState, float weight, bool ikPass,
               Json machines = Json::array()) const {
        Json l = {{"name", name}, {"weight", weight}, {"ikPass", ikPass}, {"defaultState", defaultState}};
        if (!machines.empty()) l["stateMachines"] = machines;
        Json states = Json::array();
        for (const Json& st : states_) states.push_back(st);
        l["states"] = std::move(states);
        // Written only when there are some; the same goes for the state machines above.
        if (!any_.empty()) l["anyStateTransitions"] = any_;
        return l;
    }

private:
    std::deque<Json> states_;  // references handed out stay valid as states are added
    // Kept in the order added, which puts special cases ahead of general ones, such as CarJack
    // before GetInCar.
    std::vector<Json> any_;
};

void Param(Json& list, const char* name, const char* type, std::optional<float> def = std::nullopt) {
    Json p = {{"name", name}, {"type", type}};
    if (def) {
        // The default arrives as a float: 1 becomes true for a Bool, while an Int keeps the number
        // form, so -2 is written as -2.0.
        if (std::string_view(type) == "Bool") p["default"] = *def != 0;
        else p["default"] = *def;
    }
    list.push_back(p);
}

// --- shared pieces

Json Grounded() {
    // Walking, running and sprinting sit on the Forward axis at the speeds of HumanoidLocomotion,
    // so changing a speed there moves the blend points too. The turning clips sit at Forward 0,
    // for turning on the spot.
    return Blend2D("FreeformCartesian2D", "Turn", "Forward",
                   {{"Idle", 0, 0},
                    {"Walk", 0, L::kWalkForward},
                    {"Run", 0, L::kRunForward},
                    {"Sprint", 0, L::kSprintForward},
                    {"TurnLeft", -1, 0},
                    {"TurnRight", 1, 0}});
}

Json Strafing() {
    // Directions are placed at unit distance, so here Forward and StrafeDir are read as -1 to 1
    // and not as the speeds used in Grounded.
    return Blend2D("SimpleDirectional2D", "StrafeDir", "Forward",
                   {{"AimIdle", 0, 0},
                    {"AimWalkForward", 0, 1},
                    {"AimWalkBack", 0, -1},
                    {"AimWalkLeft", -1, 0},
                    {"AimWalkRight", 1, 0}});
}

// One state per melee attack value, entered from any state while "DoMelee" asks for it.
void AddMelee(StateList& s, const char* assistant, const char* speedParameter) {
    for (const MeleeStrike& m : CombatClips::MeleeStrikes()) {
        // The name is a string_view, so it is copied into a string to serve as both state name and
        // clip name.
        const std::string name(m.name);
        Json& st = s.Add(name, name);
        st["tag"] = "Attack";
        // Ties the state to the "Melee" entry that the controllers list under stateMachines.
        st["machine"] = "Melee";
        // A null name leaves the key out, and the strikes then have no speed parameter.
        if (speedParameter) st["speedParameter"] = speedParameter;
        st["behaviours"] = {assistant};
        StateList::Tr(st, AtEnd("Grounded", 0.9f, 0.15f));
        // Melee picks the strike but DoMelee must be set as well: value 3 with DoMelee leads to
        // PunchRight1, value 3 alone to nothing.
        s.Any(Go(name, {If("DoMelee"), Equals("Melee", m.value)}, 0.1f));
    }
    // A second way into GroundSmash, besides value 125 with DoMelee. The loop above has to add
    // that state from the strike table.
    s.Any(Go("GroundSmash", {If("DoSmash")}, 0.1f));
}

// Aiming, shooting and reloading poses on an upper-body layer, so the legs keep walking.
// While aimed between shots the gun stays up in the style's aiming pose.
Json UpperBody(const char* assistant) {
    StateList s;
    // The resting state plays a clip without keys and is the layer's default; the other states
    // lead back to it.
    s.Add("Empty", "Empty");
    struct Style {
        const char* aim;
        const char* shoot;
        const char* reload;
        std::initializer_list<int> types;  // ranged weapon types
    };
    // Types 0 to 9 each appear in exactly one row, so a weapon type selects a single style. A null
    // entry means the style has no such state, and the loop below leaves out the transitions to
    // it.
    const Style styles[] = {{"AimPistol", "ShootPistol", "ReloadPistol", {0, 1}},
                            {"AimRifle", "ShootRifle", "ReloadRifle", {2, 3, 4, 6, 8}},
                            {nullptr, "ShootLauncher", "ReloadLauncher", {5, 7}},
                            {nullptr, "ShootEyes", nullptr, {9}}};
    constexpr int kNoGun = -1, kLastType = 9;
    for (const Style& st : styles) {
        if (st.aim) {
            Json& aim = s.Add(st.aim, st.aim);
            StateList::Tr(aim, Go("Empty", {IfNot("Strafe")}, 0.2f));
            // Leaves the aiming pose when the weapon changes to another style. One transition per
            // foreign type is needed because a single one can't say "or": of the 11 values from -1
            // to 9, the pistol gets 9 and the rifle 6.
            for (int other = kNoGun; other <= kLastType; ++other)
                if (std::find(st.types.begin(), st.types.end(), other) == st.types.end())
                    StateList::Tr(aim, Go("Empty", {Equals("RangedWeaponType", other)}, 0.15f));
            // Shooting and reloading must both be off, or this could compete with the any-state
            // transitions below for the same weapon.
            for (int type : st.types)
                StateList::Tr(s.State("Empty"), Go(st.aim, {If("Strafe"), IfNot("RangedWeaponShoot"), IfNot("RangedWeaponRecharge"),
                                                            Equals("RangedWeaponType", type)},
                                                   0.15f));
        }
        Json& shoot = s.Add(st.shoot, st.shoot);
        shoot["tag"] = "Shoot";
        shoot["speedParameter"] = "ShootSpeed";
        shoot["behaviours"] = {assistant};
        // Listed ahead of the plain exit to Empty: with Strafe set both match once firing stops,
        // and the gun should stay up.
        if (st.aim) StateList::Tr(shoot, Go(st.aim, {IfNot("RangedWeaponShoot"), If("Strafe")}, 0.1f));
        StateList::Tr(shoot, Go("Empty", {IfNot("RangedWeaponShoot")}, 0.1f));
        if (st.reload) {
            Json& reload = s.Add(st.reload, st.reload);
            reload["tag"] = "Reload";
            if (st.aim) StateList::Tr(reload, Go(st.aim, {IfNot("RangedWeaponRecharge"), If("Strafe")}, 0.2f));
            StateList::Tr(reload, Go("Empty", {IfNot("RangedWeaponRecharge")}, 0.2f));
            // Ends the reload when its clip has run out, even if RangedWeaponRecharge is still
            // set.
            StateList::Tr(reload, AtEnd("Empty", 0.98f, 0.2f));
        }
        for (int type : st.types) {
            // Entered from whatever the arms are doing, with the type checked, so changing weapon
            // while firing moves to the new style's state.
            s.Any(Go(st.shoot, {If("RangedWeaponShoot"), Equals("RangedWeaponType", type)}, 0.08f));
            if (st.reload) s.Any(Go(st.reload, {If("RangedWeaponRecharge"), Equals("RangedWeaponType", type)}, 0.15f));
        }
    }
    return s.Layer("UpperBody", "Empty", 1.f, false);
}

// --- the controllers

Json Player() {
    // Parameters must be declared here under the names the conditions and blend trees below use.
    Json params = Json::array();
    for (const char* f : {"Forward", "Turn", "Jump", "JumpLeg", "StrafeDir"}) Param(params, f, "Float");
    for (const char* b : {"Crouch", "Strafe", "Sprint", "IsMoving", "IsOnWater", "IsFlying", "Flying", "NearWall",
                          "Gliding", "UseSuperheroLandings", "DoMelee", "DoSmash", "RangedWeaponShoot",
                          "RangedWeaponRecharge", "ForceGet", "JumpOut", "CharacterLeftFromVehicle", "DeadInCar"})
        Param(params, b, "Bool");
    // True from the start; otherwise Grounded, the default state, would go straight to Airborne.
    Param(params, "OnGround", "Bool", 1);
    // Speed factors start at 1, the clips' own pace, until the game sets them.
    Param(params, "GroundedSpeedMultiplier", "Float", 1);
    Param(params, "MeleeWeaponAttackSpeed", "Float", 1);
    Param(params, "ShootSpeed", "Float", 1);
    // No strike in the table has a negative value, so DoMelee alone starts nothing.
    Param(params, "Melee", "Int", -2);
    Param(params, "MeleeWeaponType", "Int", 0);
    // The value UpperBody treats as no gun; it appears in none of the styles.
    Param(params, "RangedWeaponType", "Int", -1);
    // Matches none of the seats below, since vehicle kinds start at 0.
    Param(params, "VehicleType", "Int", -1);
    Param(params, "CarSize", "Int", 2);
    for (const char* t : {"Reset", "Die", "ClimbLow", "ClimbMedium", "ClimbHigh", "ShootRopeFly", "ShootRopeDrag",
                          "RopeFail", "GetIn", "GetOut", "StartInCar", "DoAbility"})
        Param(params, t, "Trigger");

    StateList s;
    Json& grounded = s.Add("Grounded", Grounded());
    grounded["speedParameter"] = "GroundedSpeedMultiplier";
    // Both are needed: the sprint key held while standing does not start the sprint state.
    StateList::Tr(grounded, Go("Sprint", {If("Sprint"), Greater("Forward", 0.9f)}, 0.2f));
    StateList::Tr(grounded, Go("Crouching", {If("Crouch")}, 0.2f));
    StateList::Tr(grounded, Go("Strafe", {If("Strafe")}, 0.15f));
    StateList::Tr(grounded, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    StateList::Tr(grounded, Go("Swim", {If("IsOnWater")}, 0.25f));
    StateList::Tr(grounded, Go("Fly", {If("IsFlying")}, 0.3f));

    Json& sprint = s.Add("Sprint", "Sprint");
    sprint["speedParameter"] = "GroundedSpeedMultiplier";
    StateList::Tr(sprint, Go("Grounded", {IfNot("Sprint")}, 0.2f));
    // The limit for leaving, 0.5, lies well below the 0.9 for entering, so a speed wavering around
    // one value can't flip between the two states.
    StateList::Tr(sprint, Go("Grounded", {Less("Forward", 0.5f)}, 0.2f));
    StateList::Tr(sprint, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    StateList::Tr(sprint, Go("Swim", {If("IsOnWater")}, 0.25f));

    // The walking clip sits at its own speed on the Forward axis, so slower crouching mixes in the
    // idle pose.
    Json& crouch = s.Add("Crouching", Blend1D("Forward", {{"CrouchIdle", 0}, {"CrouchWalk", L::kCrouchForward}}));
    StateList::Tr(crouch, Go("Grounded", {IfNot("Crouch")}, 0.2f));
    StateList::Tr(crouch, Go("Airborne", {IfNot("OnGround")}, 0.1f));

    Json& strafe = s.Add("Strafe", Strafing());
    StateList::Tr(strafe, Go("Grounded", {IfNot("Strafe")}, 0.2f));
    StateList::Tr(strafe, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    StateList::Tr(strafe, Go("Swim", {If("IsOnWater")}, 0.25f));

    // In the air the blend follows the vertical speed from rising to falling.
    Json& air = s.Add("Airborne", Blend1D("Jump", {{"Fall", -8}, {"JumpApex", 0}, {"JumpUp", 6}}));
    // This and the next transition test the same flag in opposite ways, so touching the ground
    // leads to one landing or the other.
    StateList::Tr(air, Go("Land", {If("OnGround"), IfNot("UseSuperheroLandings")}, 0.05f));
    StateList::Tr(air, Go("SuperLanding", {If("OnGround"), If("UseSuperheroLandings")}, 0.05f));
    StateList::Tr(air, Go("Glide", {If("Gliding")}, 0.3f));
    StateList::Tr(air, Go("WallClimb", {If("NearWall")}, 0.2f));
    StateList::Tr(air, Go("Fly", {If("IsFlying")}, 0.3f));
    StateList::Tr(air, Go("Swim", {If("IsOnWater")}, 0.2f));
    StateList::Tr(air, Go("RopeFly", {If("Flying")}, 0.2f));

    Json& land = s.Add("Land", "Land");
    StateList::Tr(land, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    // Walking on cuts the landing short; standing still lets it run to 0.7 of its length.
    StateList::Tr(land, Go("Grounded", {Greater("Forward", 0.1f)}, 0.1f));
    StateList::Tr(land, AtEnd("Grounded", 0.7f, 0.15f));
    Json& superLanding = s.Add("SuperLanding", "SuperLanding");
    StateList::Tr(superLanding, AtEnd("Grounded", 0.85f, 0.2f));

    Json& glide = s.Add("Glide", "Glide");
    // A glide ends in the ordinary landing whether or not UseSuperheroLandings is set.
    StateList::Tr(glide, Go("Land", {If("OnGround")}, 0.1f));
    StateList::Tr(glide, Go("Fly", {If("IsFlying")}, 0.3f));
    StateList::Tr(glide, Go("Airborne", {IfNot("Gliding")}, 0.3f));

    Json& swim = s.Add("Swim", Blend1D("Forward", {{"SwimIdle", 0}, {"Swim", L::kSwimForward}}));
    StateList::Tr(swim, Go("Fly", {If("IsFlying")}, 0.3f));
    StateList::Tr(swim, Go("Grounded", {IfNot("IsOnWater")}, 0.3f));

    Json& fly = s.Add("Fly", Blend2D("SimpleDirectional2D", "StrafeDir", "Forward",
                                     {{"FlyIdle", 0, 0}, {"FlyForward", 0, 1}, {"FlyBack", 0, -1},
                                      {"FlyLeft", -1, 0}, {"FlyRight", 1, 0}}));
    // The flying sprint leaves to Fly when Sprint is released and to Airborne when flight ends, so
    // it needs no speed limit like the one on foot.
    StateList::Tr(fly, Go("FlySprint", {If("Sprint")}, 0.25f));
    StateList::Tr(fly, Go("Airborne", {IfNot("IsFlying")}, 0.3f));
    Json& flySprint = s.Add("FlySprint", "FlySprint");
    StateList::Tr(flySprint, Go("Fly", {IfNot("Sprint")}, 0.25f));
    StateList::Tr(flySprint, Go("Airborne", {IfNot("IsFlying")}, 0.3f));

    Json& climb = s.Add("WallClimb", Blend2D("SimpleDirectional2D", "StrafeDir", "Forward",
                                             {{"ClimbIdle", 0, 0}, {"ClimbUp", 0, 1}, {"ClimbDown", 0, -1},
                                              {"ClimbLeft", -1, 0}, {"ClimbRight", 1, 0}}));
    StateList::Tr(climb, Go("Grounded", {If("OnGround")}, 0.2f));
    StateList::Tr(climb, Go("Airborne", {IfNot("NearWall")}, 0.2f));

    // The grappling rope; "RopeDrag" and "Fail" are names the game tests for.
    Json& ropeShoot = s.Add("RopeShoot", "RopeShoot");
    // If the rope takes hold, Flying is set during the shot and leads on to RopeFly; if not, the
    // clip runs out and the character falls.
    StateList::Tr(ropeShoot, Go("RopeFly", {If("Flying")}, 0.15f));
    StateList::Tr(ropeShoot, AtEnd("Airborne", 0.95f, 0.15f));
    Json& ropeFly = s.Add("RopeFly", "RopeFly");
    StateList::Tr(ropeFly, Go("WallClimb", {If("NearWall")}, 0.2f));
    StateList::Tr(ropeFly, Go("Airborne", {IfNot("Flying")}, 0.2f));
    StateList::Tr(s.Add("RopeDrag", "RopeDrag"), AtEnd("Grounded", 0.95f, 0.15f));
    // State and clip names differ here: the state is "Fail", and its clip is "RopeFail".
    StateList::Tr(s.Add("Fail", "RopeFail"), AtEnd("Grounded", 0.9f, 0.15f));
    s.Any(Go("RopeShoot", {If("ShootRopeFly")}, 0.1f));
    s.Any(Go("RopeDrag", {If("ShootRopeDrag")}, 0.1f));
    s.Any(Go("Fail", {If("RopeFail")}, 0.1f));

    // Vaults: the lift is timed by the clips' events.
    StateList::Tr(s.Add("ClimbLow", "ClimbLow"), AtEnd("Grounded", 0.95f, 0.1f));
    // These two vaults have no condition on the way out; at 0.95 of the clip they blend back to
    // Grounded.
    StateList::Tr(s.Add("ClimbMedium", "ClimbMedium"), AtEnd("Grounded", 0.95f, 0.1f));
    s.Any(Go("ClimbLow", {If("ClimbLow")}, 0.1f));
    s.Any(Go("ClimbMedium", {If("ClimbMedium")}, 0.1f));

    AddMelee(s, kMeleeHitAssistant, "MeleeWeaponAttackSpeed");
    StateList::Tr(s.Add("SuperKick", "SuperKick"), AtEnd("Grounded", 0.9f, 0.15f));
    s.Any(Go("SuperKick", {If("DoAbility")}, 0.1f));

    // Vehicles by kind: in and seated, seated at once, and out again.
    struct Seat {
        // One vehicle kind with the state for climbing in and the state for sitting in it.
        int type;
        const char* getIn;
        const char* sit;
    };
    // Kinds 4 to 8 share the generic way in and the car seat. The state named in getIn leads on to
    // its seat by its own exit, so the two columns must agree with the AtEnd calls below.
    const Seat seats[] = {{kCar, "GetInCar", "SitCar"},       {kMotorbike, "GetOnMotorcycle", "RideMotorcycle"},
                          {kBicycle, "GetOnBicycle", "RideBicycle"}, {kTank, "GetInGeneric", "SitCar"},
                          {kCopter, "GetInGeneric", "SitCar"}, {kBoat, "GetInGeneric", "SitCar"},
                          {kPlane, "GetInGeneric", "SitCar"},  {kMech, "GetInGeneric", "SitCar"}};
    for (const char* n : {"GetInCar", "GetInGeneric"}) StateList::Tr(s.Add(n, n), AtEnd("SitCar", 0.95f, 0.1f));
    StateList::Tr(s.Add("CarJack", "CarJack"), AtEnd("SitCar", 0.95f, 0.1f));
    StateList::Tr(s.Add("GetOnMotorcycle", "GetOnMotorcycle"), AtEnd("RideMotorcycle", 0.95f, 0.1f));
    StateList::Tr(s.Add("GetOnBicycle", "GetOnBicycle"), AtEnd("RideBicycle", 0.95f, 0.1f));
    Json& sitCar = s.Add("SitCar", "SitCar");
    sitCar["tag"] = "InVehicle";
    StateList::Tr(sitCar, Go("DeadInCar", {If("DeadInCar")}, 0.3f));
    // Listed before GetOutCar, because with JumpOut set both match the GetOut trigger.
    StateList::Tr(sitCar, Go("JumpOutCar", {If("GetOut"), If("JumpOut")}, 0.1f));
    StateList::Tr(sitCar, Go("GetOutCar", {If("GetOut")}, 0.1f));
    Json& moto = s.Add("RideMotorcycle", "RideMotorcycle");
    moto["tag"] = "InVehicle";
    StateList::Tr(moto, Go("GetOffMotorcycle", {If("GetOut")}, 0.1f));
    Json& bike = s.Add("RideBicycle", "RideBicycle");
    bike["tag"] = "InVehicle";
    StateList::Tr(bike, Go("GetOffBicycle", {If("GetOut")}, 0.1f));
    // No transitions lead out of this state, so it is left through the any-state ones, such as
    // Reset.
    s.Add("DeadInCar", "DeadInCar")["tag"] = "InVehicle";
    StateList::Tr(s.Add("GetOutCar", "GetOutCar"), AtEnd("Grounded", 0.95f, 0.15f));
    // The jump from a moving car ends in Airborne, and the landing follows from there, unlike the
    // other exits, which end in Grounded.
    StateList::Tr(s.Add("JumpOutCar", "JumpOutCar"), AtEnd("Airborne", 0.95f, 0.15f));
    StateList::Tr(s.Add("GetOffMotorcycle", "GetOffMotorcycle"), AtEnd("Grounded", 0.95f, 0.15f));
    StateList::Tr(s.Add("GetOffBicycle", "GetOffBicycle"), AtEnd("Grounded", 0.95f, 0.15f));
    // Placed before the seat loop: for a car with ForceGet set, the plain GetInCar transition
    // matches too.
    s.Any(Go("CarJack", {If("GetIn"), Equals("VehicleType", kCar), If("ForceGet")}, 0.15f));
    // One transition per kind, all on the same trigger; for kind 3 it leads to GetOnBicycle.
    for (const Seat& seat : seats) s.Any(Go(seat.getIn, {If("GetIn"), Equals("VehicleType", seat.type)}, 0.15f));
    // Puts the character straight into the seat, with no blend, skipping the climbing in.
    for (const Seat& seat : seats) s.Any(Go(seat.sit, {If("StartInCar"), Equals("VehicleType", seat.type)}, 0.f));

    s.Add("Death", "Die")["tag"] = "Dead";
    s.Any(Go("Death", {If("Die")}, 0.1f));
    // Reaches the character from anywhere, including Death, which has no exits of its own.
    s.Any(Go("Grounded", {If("Reset")}, 0.1f));

    // The name matches the "machine" key that AddMelee writes, and the default state is the first
    // strike in the table.
    Json machines = Json::array({{{"name", "Melee"}, {"defaultState", "PunchLeft1"}}});
    return {{"name", "Player"},
            {"parameters", params},
            {"layers", {s.Layer("Base Layer", "Grounded", 1.f, true, machines), UpperBody(kShootingAssistant)}}};
}

// Shares Grounded, Strafing, the strikes and the upper-body layer with Player, but has its own
// assistants and a shorter set of movements.
Json SmartHumanoid() {
    Json params = Json::array();
    for (const char* f : {"Forward", "Turn", "StrafeDir"}) Param(params, f, "Float");
    Param(params, "ShootSpeed", "Float", 1);
    Param(params, "OnGround", "Bool", 1);
    for (const char* b : {"Strafe", "DoMelee", "DoSmash", "RangedWeaponShoot", "RangedWeaponRecharge", "ForceGet",
                          "IsMoving", "DeadInCar", "Walk"})
        Param(params, b, "Bool");
    Param(params, "Melee", "Int", -2);
    Param(params, "MeleeWeaponType", "Int", 0);
    Param(params, "RangedWeaponType", "Int", -1);
    Param(params, "VehicleType", "Int", -1);
    Param(params, "StartInCar", "Trigger");

    StateList s;
    Json& grounded = s.Add("Grounded", Grounded());
    StateList::Tr(grounded, Go("Strafe", {If("Strafe")}, 0.15f));
    StateList::Tr(grounded, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    Json& strafe = s.Add("Strafe", Strafing());
    StateList::Tr(strafe, Go("Grounded", {IfNot("Strafe")}, 0.2f));
    StateList::Tr(strafe, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    // One falling clip in place of the player's blend, so no vertical speed parameter is declared.
    Json& air = s.Add("Airborne", "Fall");
    StateList::Tr(air, Go("Land", {If("OnGround")}, 0.05f));
    Json& land = s.Add("Land", "Land");
    StateList::Tr(land, Go("Airborne", {IfNot("OnGround")}, 0.1f));
    StateList::Tr(land, AtEnd("Grounded", 0.7f, 0.15f));
    // Null because this controller declares no MeleeWeaponAttackSpeed.
    AddMelee(s, kNpcMeleeHitAssistant, nullptr);

    // A driver leaving the car: dead, pulled out, or on foot; the group clears "ForceGet".
    for (const char* n : {"NpcGetOutCar", "PulledOutOfCar", "CorpseFallOut"}) {
        Json& st = s.Add(n, n);
        // Puts the state in the "CarExit" group, whose behaviour is attached to the group as a
        // whole below.
        st["machine"] = "CarExit";
        // A corpse ends lying in Dead; the other two get back to walking in Grounded.
        StateList::Tr(st, AtEnd(std::string_view(n) == "CorpseFallOut" ? "Dead" : "Grounded", 0.95f, 0.15f));
    }
    s.Add("Dead", "LieOnBack")["tag"] = "Dead";
    // The three share the StartInCar trigger and go from special to general: dead first, then
    // pulled out, then the plain exit, which would match in all three cases.
    s.Any(Go("CorpseFallOut", {If("StartInCar"), If("DeadInCar")}, 0.f));
    s.Any(Go("PulledOutOfCar", {If("StartInCar"), If("ForceGet")}, 0.f));
    s.Any(Go("NpcGetOutCar", {If("StartInCar")}, 0.f));

    Json machines = Json::array({{{"name", "Melee"}, {"defaultState", "PunchLeft1"}},
                                 {{"name", "CarExit"}, {"defaultState", "NpcGetOutCar"}, {"behaviours", {kForceGetOutReset}}}});
    return {{"name", "SmartHumanoid"},
            {"parameters", params},
            {"layers", {s.Layer("Base Layer", "Grounded", 1.f, true, machines), UpperBody(kNpcShootingAssistant)}}};
}

// Two states and a single Bool; no upper-body layer is added.
Json QuietWalker() {
    Json params = Json::array();
    Param(params, "Walk", "Bool");
    StateList s;
    StateList::Tr(s.Add("Idle", "Idle"), Go("Walk", {If("Walk")}, 0.25f));
    StateList::Tr(s.Add("Walk", "Walk"), Go("Idle", {IfNot("Walk")}, 0.25f));
    return {{"name", "QuietWalker"}, {"parameters", params}, {"layers", {s.Layer("Base Layer", "Idle", 1.f, false)}}};
}

Json RagdollWakeUp() {
    Json params = Json::array();
    Param(params, "GetUpFromChest", "Bool");
    Param(params, "GetUpFromBack", "Bool");
    StateList s;
    // Waits lying down until one of the two Bools says which way up the body is, since the
    // matching clip must start from that side.
    Json& lying = s.Add("Ragdolled", "LieOnBack");
    StateList::Tr(lying, Go("GetUpFromChest", {If("GetUpFromChest")}, 0.05f));
    StateList::Tr(lying, Go("GetUpFromBack", {If("GetUpFromBack")}, 0.05f));
    StateList::Tr(s.Add("GetUpFromChest", "GetUpFromChest"), AtEnd("Standing", 0.98f, 0.1f));
    StateList::Tr(s.Add("GetUpFromBack", "GetUpFromBack"), AtEnd("Standing", 0.98f, 0.1f));
    // The end of the sequence: it has no transitions, so the idle clip goes on until something
    // outside the controller takes over.
    s.Add("Standing", "Idle");
    return {{"name", "RagdollWakeUp"}, {"parameters", params}, {"layers", {s.Layer("Base Layer", "Ragdolled", 1.f, false)}}};
}

}  // namespace

// WriteAll works through this list, so a new controller needs an entry here as well as a branch in
// Build.
std::vector<std::string> ControllerGenerator::Names() {
    return {std::string(kPlayer), std::string(kSmartHumanoid), std::string(kQuietWalker), std::string(kRagdollWakeUp),
            std::string(kCarDoors)};
}

std::string ControllerGenerator::Build(std::string_view name) {
    Json j;
    if (name == kPlayer) j = Player();
    else if (name == kSmartHumanoid) j = SmartHumanoid();
    else if (name == kQuietWalker) j = QuietWalker();
    else if (name == kRagdollWakeUp) j = RagdollWakeUp();
    else if (name == kCarDoors) return CarDoorClips::Controller();
    else return {};
    // The ordered JSON type keeps keys in the order they were added, so the same code gives the
    // same text on each run.
    return j.dump(1) + "\n";
}

std::vector<std::string> ControllerGenerator::BehaviourNames() {
    // The names written under "behaviours" in the controllers above; a new one belongs here too.
    return {kShootingAssistant, kMeleeHitAssistant, kNpcShootingAssistant, kNpcMeleeHitAssistant, kForceGetOutReset};
}

// Writes one file per controller into "Controllers" under the given folder, replacing those
// already there. On a failure it logs the path and returns false.
bool ControllerGenerator::WriteAll(const std::filesystem::path& dataFolder) {
    std::error_code ec;
    const std::filesystem::path folder = dataFolder / "Controllers";
    // Makes missing parent folders too; a folder that exists already is not an error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        engine::Log::Errorf("Cannot create {}: {}", folder.string(), ec.message());
        return false;
    }
    for (const std::string& name : Names()) {
        const std::filesystem::path file = folder / (name + ".json");
        const std::string text = Build(name);
        // Binary mode keeps the newlines as they are, so the files are the same on each platform.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            engine::Log::Errorf("Cannot write {}", file.string());
            // Stops at the first file that fails; those written before it stay on disk.
            return false;
        }
    }
    return true;
}

}  // namespace Content
