#include "engine/backend/DefaultModules.h"

#include "engine/object/Engine.h"

namespace engine {

void InstallDefaultModules(Engine&) {}

}  // namespace engine
