// Writes data/Controllers/*.json at build time after checking that every controller reads
// back: its clips, states and parameters all resolve.
#include <cstdio>
#include <string>

#include "content/animation/CarDoorClips.h"
#include "content/animation/ControllerGenerator.h"
#include "content/animation/HumanoidClips.h"
#include "engine/animation/AnimatorController.h"

// Returns 2 for wrong usage and 1 for a refused controller or a failed write, so a build step can
// stop on either.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    // Clips are registered before the loop because the check resolves the clips a controller
    // names.
    Content::HumanoidClips::Register();
    Content::CarDoorClips::Register();
    for (const std::string& name : Content::ControllerGenerator::Names()) {
        std::string error;
        if (!engine::AnimatorController::Parse(Content::ControllerGenerator::Build(name), name, error)) {
            std::fprintf(stderr, "controller %s is refused: %s\n", name.c_str(), error.c_str());
            return 1;
        }
    }
    // Reached only once every controller has parsed, so one refused controller keeps this run from
    // writing any.
    if (!Content::ControllerGenerator::WriteAll(argv[1])) {
        std::fprintf(stderr, "could not write the controllers under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
