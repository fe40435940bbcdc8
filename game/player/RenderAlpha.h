#pragma once
// Shows or hides a model's drawn parts: a hide waits DelayTime and a show in the meantime
// cancels it. An on/off switch of the renderers' objects, not a fade.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/render/RendererComponent.h"

namespace Game::Character {

class RenderAlpha : public engine::Behaviour {
public:
    float DelayTime = 0.5f;
    std::vector<engine::Handle<engine::RendererComponent>> rd;
    bool beginHide = false;
    bool isShow = true;
    float TickTime = 0;

    void Show();
    void Hide();
    // Any alpha but 0 shows the renderers fully.
    void AlphaChange(float alpha);

    void Update() override;
    static void RegisterMessages(engine::MessageTable& table);
};

}  // namespace Game::Character
