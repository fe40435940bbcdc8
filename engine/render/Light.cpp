/*
 * Lists a light in EnabledList<Light> from OnEnable to OnDisable; AllLights exposes that list as a
 * span.
 */
#include "engine/render/Light.h"

#include "engine/render/EnabledList.h"

namespace engine {

std::span<Light* const> Light::AllLights() { return EnabledList<Light>::All(); }

void Light::OnEnable() { EnabledList<Light>::Add(this); }

void Light::OnDisable() { EnabledList<Light>::Remove(this); }

}  // namespace engine
