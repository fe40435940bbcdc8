#pragma once
// The NPCs at the wheel as pooled templates: one per civilian look and one in police uniform.
// Each holds the seated body in its look on the humanoid skeleton, posed from the sitting clip,
// the NPC it becomes when it gets out (the look's street NPC template), and the seat proxy
// the car's seat status takes its hits through.
#include <string>
#include <vector>

#include "content/npc/NpcLooks.h"

namespace Content {

class DriverTemplates {
public:
    static constexpr const char* kPrefix = "Prefab/Vehicles/Drivers/";
    static constexpr const char* kSeatedModel = "DriverModel";

    // Every driver template (and the NPC and car templates they name); idempotent.
    static void RegisterTemplates();
    // "Prefab/Vehicles/Drivers/<look>", one per civilian look, then the police one.
    static const std::vector<std::string>& Names();
    static std::string Name(const NpcLook& look);
};

}  // namespace Content
