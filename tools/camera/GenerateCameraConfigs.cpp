// Writes the built-in camera parameter tables as parameter files into <data>/Config/.
#include <cstdio>
#include <string>

#include "game/camera/ConfigFile.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/IO.h"

// Writes one JSON file per class name and stops at the first that fails, leaving those already
// written in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_camera_configs <data folder>\n");
        return 2;
    }
    using namespace Game::Character::Camera;
    const std::string dir = std::string(argv[1]) + "/Config/";
    for (std::string_view name : ConfigTables::ClassNames()) {
        const ConfigModes table = ConfigTables::ByClassName(name);
        TransitionTable transitions;
        // The tables carry only parameters, so each mode is given the default transition here. The
        // transition table is made anew for each class, which keeps one class's modes out of the
        // next file.
        for (const auto& [mode, params] : table) transitions.Put(mode, Config::DefaultTransition);
        const std::string path = dir + std::string(name) + ".json";
        if (!Game::Character::Utils::IO::WriteTextFile(path, ConfigFile::Write(table, transitions))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
