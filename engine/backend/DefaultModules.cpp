#include "engine/backend/DefaultModules.h"

#include "engine/audio/AudioModule.h"
#include "engine/navigation/NavigationModule.h"
#include "engine/object/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/prefs/PrefsModule.h"

namespace engine {

void InstallDefaultModules(Engine& engine) {
    engine.AddModule(std::make_unique<PhysicsModule>());
    engine.AddModule(std::make_unique<PrefsModule>());
    engine.AddModule(std::make_unique<NavigationModule>());
    engine.AddModule(std::make_unique<AudioModule>(engine.Options().headless));
}

}  // namespace engine
