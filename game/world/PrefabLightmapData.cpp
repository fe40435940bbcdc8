/*
 * Keeps the lightmap index and scale offset of each mesh renderer under an object and puts them
 * back when the object wakes. SaveLightmap has to fill the list beforehand; with an empty list
 * Awake changes nothing and only logs the indices.
 */
#include "game/world/PrefabLightmapData.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::Effects {

void PrefabLightmapData::Awake() {
    LoadLightmap();
    engine::Log::Info("--------------------------------------------");
    for (const engine::MeshRenderer* r : GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        engine::Log::Info(std::to_string(r->LightmapIndex()));
}

void PrefabLightmapData::SaveLightmap() {
    // Starting afresh keeps a second save from listing a renderer twice.
    m_RendererInfo.clear();
    for (engine::MeshRenderer* r : GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        m_RendererInfo.push_back({engine::Handle<engine::MeshRenderer>(r), r->LightmapIndex(), r->LightmapScaleOffset()});
}

void PrefabLightmapData::LoadLightmap() {
    for (const RendererInfo& info : m_RendererInfo)
        if (engine::MeshRenderer* r = info.renderer.Get()) {
            r->SetLightmapIndex(info.lightmapIndex);
            r->SetLightmapScaleOffset(info.lightmapOffsetScale);
        }
}

}  // namespace Game::Effects
