/*
 * Fetches the RectTransform through the owning object on each call, without caching it.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::GetRectTransform() const { return RectTransform::Of(GetGameObject()); }

}  // namespace engine
