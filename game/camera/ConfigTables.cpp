/*
 * Builds the default camera parameter tables in code. A builder hands Modes a list of mode names
 * and a callback, and Modes runs the callback once per name and stores each result under that
 * name. ByClassName finds a builder through a constant array that pairs it with a class name.
 * Tables are built anew on every call and returned by value, so a caller may edit its copy without
 * affecting another; only the list of class names is kept between calls.
 */
#include "game/camera/ConfigTables.h"

#include <functional>

namespace Game::Character::Camera {

namespace {

using P = ConfigParam;
using Build = std::function<ParamTable(std::string_view mode)>;

// Every config mode gets its own copy of the parameters.
ConfigModes Modes(std::initializer_list<std::string_view> names, const Build& build) {
    // The modes keep the order of the names. A name listed twice would keep its first position but
    // hold the table built last, because Put replaces in place.
    ConfigModes m;
    for (auto n : names) m.Put(n, build(n));
    return m;
}
// Exact, case-sensitive match, so a misspelled mode silently falls into the caller's default
// branch.
bool In(std::string_view mode, std::initializer_list<std::string_view> set) {
    for (auto s : set) if (s == mode) return true;
    return false;
}

// The nine entries that the third-person and vehicle tables start with. A later Put of one of
// these keys changes its value but not its position.
void CameraBasics(ParamTable& t, float fov, float ymax, float ymin, float follow) {
    // Range takes the value first, then the limits: a fov of 60 is stored as value 60, min 20, max
    // 100.
    t.Put("FOV", P::Range(fov, 20, 100));
    t.Put("Distance", P::Range(2, 0, 10));
    t.Put("RotationSpeedX", P::Range(8, 0, 10));
    t.Put("RotationSpeedY", P::Range(5, 0, 10));
    // Nothing clamps the arguments, so callers must pass ymax within 0..80 and ymin within -80..0.
    t.Put("RotationYMax", P::Range(ymax, 0, 80));
    t.Put("RotationYMin", P::Range(ymin, -80, 0));
    t.Put("TargetOffset", P::Vec3({0, 0, 0}));
    t.Put("FollowCoef", P::Range(follow, 0, 10));
    t.Put("Spring", P::Range(0, 0, 1));
}

// Shared by Car and Fly, whose tables differ in the DefaultYRotation entry and in their mode
// names.
ParamTable VehicleTable(bool withDefaultY) {
    ParamTable t;
    CameraBasics(t, 60, 80, -80, 1);
    if (withDefaultY) t.Put("DefaultYRotation", P::Range(0, -80, 80));
    t.Put("AutoYRotation", P::Range(0, 0, 1));
    t.Put("DeadZone", P::Vec2(0, 0));
    t.Put("WhenRotateSpeed", P::Range(20, 0, 300));
    // The lower limit is above zero here, as it is for the AutoTurn entries below, unlike the
    // ranges that start at 0.
    t.Put("SpeedRollback", P::Range(0.03f, 0.001f, 1));
    t.Put("AutoResetTimeout", P::Range(1, 0, 360));
    t.Put("AutoTurnMinSpeed", P::Range(5, 0.1f, 720));
    t.Put("AutoTurnMaxSpeed", P::Range(180, 1, 720));
    t.Put("AutoTurnAcceleration", P::Range(1.1f, 1, 10));
    t.Put("AutoReset", P::Bool(true));
    t.Put("Orthographic", P::Bool(false));
    return t;
}

}  // namespace

ConfigModes ConfigTables::ThirdPerson(bool big) {
    // One callback serves both mode lists. It captures nothing and decides by mode name alone, so
    // a mode present in both lists gets equal tables.
    auto build = [](std::string_view m) {
        ParamTable t;
        // "MeleeAim" gets 40, while "SuperFly" is not in the set and gets 60.
        const float fov = In(m, {"Aim", "FPSAim", "MeleeAim"}) ? 40.f : 60.f;
        const bool nearWalls = m == "SuperFlyNearWalls";
        // Traced for "Sprint": fov 60, pitch limits 80 and -80, follow 1. "Aim" gives 40, 80, -80
        // and 0.
        const float follow = In(m, {"Default", "Crouch", "Sprint", "Ragdoll"}) ? 1.f : 0.f;
        // Near walls the pitch values shrink to 50 and -50, but the ranges they may be tuned in
        // stay 0..80 and -80..0.
        CameraBasics(t, fov, nearWalls ? 50.f : 80.f, nearWalls ? -50.f : -80.f, follow);
        t.Put("DefaultYRotation", P::Range(0, -80, 80));
        t.Put("AutoYRotation", P::Range(0, 0, 1));
        t.Put("DeadZone", P::Vec2(0, 0));
        t.Put("Orthographic", P::Bool(false));
        return t;
    };
    // The big list leaves out "FPSAim" and otherwise has the same modes in the same order, so it
    // holds 12 modes against 13.
    if (big)
        return Modes({"Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb", "BigFoot",
                      "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"},
                     build);
    return Modes({"Default", "Crouch", "Aim", "FPSAim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb", "BigFoot",
                  "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls"},
                 build);
}

// The callback ignores the mode, so all four modes start out equal, yet each owns its table and
// can be tuned apart.
ConfigModes ConfigTables::Car() {
    return Modes({"Default", "Bike", "Tank", "Helicopter"}, [](std::string_view) { return VehicleTable(true); });
}

// These tables have no "DefaultYRotation", so Find returns null for that key.
ConfigModes ConfigTables::Fly() {
    return Modes({"Default", "Glide"}, [](std::string_view) { return VehicleTable(false); });
}

// There is no "Distance", "FollowCoef" or "Spring" here; code that handles several table types
// must expect null from Find for them.
ConfigModes ConfigTables::FPS() {
    return Modes({"Default", "Crouch"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("RotationSpeedX", P::Range(8, 0, 10));
        t.Put("RotationSpeedY", P::Range(5, 0, 10));
        t.Put("RotationYMax", P::Range(80, 0, 80));
        t.Put("RotationYMin", P::Range(-80, -80, 0));
        t.Put("TargetOffset", P::Vec3({0, 0, 0}));
        t.Put("Orthographic", P::Bool(false));
        t.Put("HideTarget", P::Bool(true));
        return t;
    });
}

ConfigModes ConfigTables::Dead() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("Distance", P::Range(2, 0, 10));
        // One speed replaces the X and Y pair of other tables, and its range goes below zero, so
        // both signs are valid.
        t.Put("RotationSpeed", P::Range(0.5f, -10, 10));
        t.Put("Angle", P::Range(50, 0, 80));
        t.Put("TargetOffset", P::Vec3({0, 0, 0}));
        t.Put("Collision", P::Bool(true));
        t.Put("Orthographic", P::Bool(false));
        return t;
    });
}

// Table equality compares entries in order, so moving a Put makes the result unequal to a table
// built the old way even when all values match.
ConfigModes ConfigTables::Debug() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("Orthographic", P::Bool(false));
        t.Put("RotationSpeedX", P::Range(8, 0, 10));
        t.Put("RotationSpeedY", P::Range(5, 0, 10));
        t.Put("MoveSpeed", P::Range(0.5f, 0, 1));
        return t;
    });
}

// Not an empty result: it has a "Default" mode with one entry, unlike the mode-less result
// ByClassName gives for an unknown name.
ConfigModes ConfigTables::Empty() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("Orthographic", P::Bool(false));
        return t;
    });
}

ConfigModes ConfigTables::LookAt() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("InterpolateTarget", P::Bool(true));
        t.Put("Orthographic", P::Bool(false));
        return t;
    });
}

ConfigModes ConfigTables::Orbit() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("ZoomSpeed", P::Range(2, 0, 10));
        t.Put("RotationSpeedX", P::Range(8, 0, 10));
        t.Put("RotationSpeedY", P::Range(5, 0, 10));
        t.Put("PanSpeed", P::Range(1, 0, 10));
        // The pitch limits reach 90 and -90 here, where CameraBasics stops at 80 and -80.
        t.Put("RotationYMax", P::Range(90, 0, 90));
        t.Put("RotationYMin", P::Range(-90, -90, 0));
        t.Put("DragLimits", P::Bool(false));
        // A Vec2 carries no limits: -10 and 10 are its x and y, not a permitted range.
        t.Put("DragLimitX", P::Vec2(-10, 10));
        t.Put("DragLimitY", P::Vec2(-10, 10));
        t.Put("DragLimitZ", P::Vec2(-10, 10));
        t.Put("DisablePan", P::Bool(false));
        t.Put("DisableZoom", P::Bool(false));
        t.Put("DisableRotation", P::Bool(false));
        t.Put("TargetInterpolation", P::Range(0.5f, 0, 1));
        t.Put("Orthographic", P::Bool(false));
        return t;
    });
}

ConfigModes ConfigTables::RTS() {
    return Modes({"Default"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        // DistanceMin and DistanceMax are entries of their own, apart from this entry's 0..100
        // limits. The defaults fit together: 10 lies between 2 and 50.
        t.Put("Distance", P::Range(10, 0, 100));
        t.Put("DistanceMin", P::Range(2, 0, 100));
        t.Put("DistanceMax", P::Range(50, 0, 100));
        t.Put("ZoomSpeed", P::Range(0.5f, 0, 10));
        t.Put("EnableZoom", P::Bool(true));
        t.Put("EnableRotation", P::Bool(true));
        t.Put("DefaultAngleX", P::Range(45, -180, 180));
        t.Put("RotationSpeed", P::Range(8, 0, 10));
        t.Put("GroundOffset", P::Range(0, -100, 100));
        t.Put("AngleY", P::Range(50, 0, 85));
        t.Put("AngleZoomMin", P::Range(50, 0, 85));
        t.Put("FollowTargetY", P::Bool(true));
        t.Put("DraggingMove", P::Bool(true));
        t.Put("ScreenBorderMove", P::Bool(true));
        t.Put("ScreenBorderOffset", P::Range(10, 1, 500));
        t.Put("ScreenBorderSpeed", P::Range(1, 0, 10));
        t.Put("KeyMove", P::Bool(true));
        t.Put("MoveSpeed", P::Range(1, 0, 10));
        t.Put("MapCenter", P::Vec2(0, 0));
        t.Put("MapSize", P::Vec2(100, 100));
        t.Put("SoftBorder", P::Range(5, 0, 20));
        t.Put("DisableHorizontal", P::Bool(false));
        t.Put("DisableVertical", P::Bool(false));
        t.Put("DragMomentum", P::Range(1, 0, 3));
        t.Put("Orthographic", P::Bool(false));
        // Present even though Orthographic starts false, so both keys can be found once it is
        // switched on.
        t.Put("OrthoMin", P::Range(1, 0, 100));
        t.Put("OrthoMax", P::Range(50, 0, 100));
        return t;
    });
}

// Both modes start equal. The distance, zoom and angle defaults repeat those of RTS as separate
// literals, so a change there does not carry over.
ConfigModes ConfigTables::RPG() {
    return Modes({"Default", "Interior"}, [](std::string_view) {
        ParamTable t;
        t.Put("FOV", P::Range(60, 20, 100));
        t.Put("Distance", P::Range(10, 0, 100));
        t.Put("DistanceMin", P::Range(2, 0, 100));
        t.Put("DistanceMax", P::Range(50, 0, 100));
        t.Put("ZoomSpeed", P::Range(0.5f, 0, 10));
        t.Put("EnableZoom", P::Bool(true));
        t.Put("DefaultAngleX", P::Range(45, -180, 180));
        t.Put("EnableRotation", P::Bool(true));
        t.Put("RotationSpeed", P::Range(8, 0, 10));
        t.Put("AngleY", P::Range(50, 0, 85));
        t.Put("AngleZoomMin", P::Range(50, 0, 85));
        t.Put("TargetOffset", P::Vec3({0, 0, 0}));
        t.Put("Spring", P::Range(0, 0, 1));
        t.Put("DeadZone", P::Vec2(0, 0));
        t.Put("Orthographic", P::Bool(false));
        t.Put("OrthoMin", P::Range(1, 0, 100));
        t.Put("OrthoMax", P::Range(50, 0, 100));
        return t;
    });
}

ConfigModes ConfigTables::Collision() {
    return Modes({"Default", "Transformer"}, [](std::string_view) {
        ParamTable t;
        t.Put("MinDistance", P::Range(0.5f, 0, 10));
        t.Put("ReturnSpeed", P::Range(0.4f, 0, 1));
        t.Put("ClipSpeed", P::Range(0.05f, 0, 1));
        t.Put("IgnoreCollisionTag", P::String("Player"));
        t.Put("TransparentCollisionTag", P::String("CameraTransparent"));
        t.Put("TargetSphereRadius", P::Range(0.5f, 0, 1));
        t.Put("RaycastTolerance", P::Range(0.5f, 0, 1));
        t.Put("TargetClipSpeed", P::Range(0.1f, 0, 1));
        t.Put("ReturnTargetSpeed", P::Range(0.1f, 0, 1));
        t.Put("SphereCastRadius", P::Range(0.1f, 0, 1));
        t.Put("SphereCastTolerance", P::Range(0.5f, 0, 1));
        // Index 0 selects "Simple". Set and Interpolate copy just the index, so the order of the
        // options is part of the data: swapping the last two would make a stored 2 mean
        // "Spherical".
        t.Put("CollisionAlgorithm", P::Selection(0, {"Simple", "Spherical", "Volumetric"}));
        t.Put("ConeRadius", P::Vec2(0.5f, 1));
        // Counts are stored as floats too, as Range has no integer form; the default 3 is also the
        // lower limit.
        t.Put("ConeSegments", P::Range(3, 3, 10));
        t.Put("HeadOffset", P::Range(1.6f, 0, 10));
        t.Put("NearClipPlane", P::Range(1, 0, 1));
        return t;
    });
}

namespace {

// A plain function pointer lets the array be constexpr. Builders without arguments are used
// directly; ThirdPerson takes one, so it is wrapped in lambdas that capture nothing and therefore
// convert to the pointer.
struct ClassTable {
    std::string_view name;
    ConfigModes (*build)();
};

// One list for the names and their tables, so the two cannot drift apart.
constexpr ClassTable kClassTables[] = {
    {"CarConfig", &ConfigTables::Car},
    {"CollisionConfig", &ConfigTables::Collision},
    {"DeadConfig", &ConfigTables::Dead},
    {"DebugConfig", &ConfigTables::Debug},
    {"EmptyConfig", &ConfigTables::Empty},
    {"FPSConfig", &ConfigTables::FPS},
    {"FlyConfig", &ConfigTables::Fly},
    {"LookAtConfig", &ConfigTables::LookAt},
    {"OrbitConfig", &ConfigTables::Orbit},
    {"RPGConfig", &ConfigTables::RPG},
    {"RTSConfig", &ConfigTables::RTS},
    {"ThirdPersonConfig", [] { return ConfigTables::ThirdPerson(false); }},
    {"ThirdPersonConfigBIG", [] { return ConfigTables::ThirdPerson(true); }},
};

}  // namespace

const std::vector<std::string_view>& ConfigTables::ClassNames() {
    // Filled on the first call and then reused, in the order of kClassTables. The views point at
    // string literals, so they stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const ClassTable& c : kClassTables) v.push_back(c.name);
        return v;
    }();
    return names;
}

// Scans for an exact match and runs only the matching builder. The names must equal the ClassName
// strings of the classes in the header, so a new class needs a row in kClassTables as well.
ConfigModes ConfigTables::ByClassName(std::string_view n) {
    for (const ClassTable& c : kClassTables)
        if (c.name == n) return c.build();
    // No modes at all, not even "Default", so callers can detect an unknown name with Empty().
    return {};
}

}  // namespace Game::Character::Camera
