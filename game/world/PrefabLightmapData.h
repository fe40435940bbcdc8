#pragma once
// Keeps the baked-light index and scale-offset of the mesh renderers below a template, so a
// copy spawned at run time is lit like the level around it.
#include <cstdint>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/render/MeshRenderer.h"

namespace Game::Effects {

class PrefabLightmapData : public engine::Behaviour {
public:
    struct RendererInfo {
        engine::Handle<engine::MeshRenderer> renderer;
        int32_t lightmapIndex = -1;
        engine::Vector4 lightmapOffsetScale;
    };
    std::vector<RendererInfo> m_RendererInfo;

    // Restores the records and logs the light index of each mesh renderer.
    void Awake() override;
    void SaveLightmap();
    void LoadLightmap();
};

}  // namespace Game::Effects
