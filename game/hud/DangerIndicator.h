#pragma once
// The pulsing danger banner: a warning text on a panel whose image fades between MinAlpha and
// MaxAlpha while it is shown.
#include <string_view>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Singletons.h"

namespace Game::UI {

class DangerIndicator : public engine::Behaviour {
public:
    static constexpr const char* NoImageError =
        "Set panel for danger indicator and check that panel have component 'Image'";

    engine::Handle<engine::GameObject> Panel;
    engine::Handle<engine::Text> Text;
    float Duration = 1.0f;
    float MaxAlpha = 1.0f;
    float MinAlpha = 0.0f;
    bool IsActive = false;
    engine::Handle<engine::Image> panelImage;
    bool increase = true;

    // The first one created, or one found in the scene on first use; none when there is none.
    static DangerIndicator* Instance();

    // Each does nothing when the banner already is in that state.
    void Activate(std::string_view message);
    void Deactivate();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static Game::GlobalComponent::FoundByType<DangerIndicator> instance;
};

}  // namespace Game::UI
