#pragma once
// Stands in for the GL renderer's texture resolver, so headless tests can see which bake of the
// GUI font the last frame's text was drawn from.
#include <cstdint>

#include <imgui.h>

#include "engine/render/ImGuiLayer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIPainter.h"

namespace uitest {

inline constexpr uintptr_t kLargeBakeId = 0xb16, kOtherTextureId = 0x7e57;

inline void* LargeBakeStandIn(const engine::Texture2D& texture) {
    const engine::ImGuiLayer* layer = engine::ImGuiLayer::Get();
    const bool large = layer && &texture == layer->LargeFontTexture();
    return reinterpret_cast<void*>(large ? kLargeBakeId : kOtherTextureId);
}

// Indices the last frame drew from the large bake and from ImGui's own atlas (the small bake,
// which also carries untextured shapes).
struct BakeDraws {
    unsigned large = 0, small = 0;
};

inline BakeDraws LastBakeDraws(engine::ImGuiLayer& layer) {
    BakeDraws d;
    const ImDrawData* data = layer.LastDrawData();
    for (int i = 0; data && i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& c : data->CmdLists[i]->CmdBuffer) {
            if (c.TextureId == reinterpret_cast<ImTextureID>(kLargeBakeId)) d.large += c.ElemCount;
            else if (c.TextureId == ImGui::GetIO().Fonts->TexID) d.small += c.ElemCount;
        }
    return d;
}

}  // namespace uitest
