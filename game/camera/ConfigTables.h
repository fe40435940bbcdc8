/*
 * Declares the builders of the default tables and generates the Config subclasses that expose
 * them. Each generated class adds no state: it reports its own name and calls its builder whenever
 * BuiltInTable is asked for.
 */
#pragma once
// The built-in parameter tables and the parameter-set classes that carry them.
#include <string_view>
#include <vector>

#include "game/camera/Config.h"

namespace Game::Character::Camera {

class ConfigTables {
public:
    // With big set, the "FPSAim" mode is left out.
    static ConfigModes ThirdPerson(bool big);
    static ConfigModes Car();
    static ConfigModes Fly();
    static ConfigModes FPS();
    static ConfigModes Dead();
    static ConfigModes Debug();
    static ConfigModes Empty();
    static ConfigModes LookAt();
    static ConfigModes Orbit();
    static ConfigModes RTS();
    static ConfigModes RPG();
    static ConfigModes Collision();
    // The table of a parameter-set class by its name; empty for an unknown name.
    static ConfigModes ByClassName(std::string_view className);
    // The reference is to a list that lives as long as the program.
    static const std::vector<std::string_view>& ClassNames();
};

// The class name is turned into the ClassName string, so renaming a class also changes the name
// that ByClassName must know. Table is pasted after the scope operator and has to be a complete
// call, arguments included.
#define HERO_CAMERA_CONFIG(Name, Table)                                         \
    class Name : public Config {                                                \
    public:                                                                     \
        std::string_view ClassName() const override { return #Name; }           \
        ConfigModes BuiltInTable() const override { return ConfigTables::Table; } \
    };

// Here BuiltInTable becomes a call to ConfigTables::ThirdPerson(false).
HERO_CAMERA_CONFIG(ThirdPersonConfig, ThirdPerson(false))
HERO_CAMERA_CONFIG(ThirdPersonConfigBIG, ThirdPerson(true))
HERO_CAMERA_CONFIG(CarConfig, Car())
HERO_CAMERA_CONFIG(FlyConfig, Fly())
HERO_CAMERA_CONFIG(FPSConfig, FPS())
HERO_CAMERA_CONFIG(DeadConfig, Dead())
HERO_CAMERA_CONFIG(DebugConfig, Debug())
HERO_CAMERA_CONFIG(EmptyConfig, Empty())
HERO_CAMERA_CONFIG(LookAtConfig, LookAt())
HERO_CAMERA_CONFIG(OrbitConfig, Orbit())
HERO_CAMERA_CONFIG(RTSConfig, RTS())
HERO_CAMERA_CONFIG(RPGConfig, RPG())
HERO_CAMERA_CONFIG(CollisionConfig, Collision())

#undef HERO_CAMERA_CONFIG

}  // namespace Game::Character::Camera
