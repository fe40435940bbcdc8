#pragma once
// One row of the power-up panel: the power-up's icon, the time it has left and a filler
// that grows as it runs out; a tap may describe it.
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Game::Items {
class GameItemPowerUp;
}

namespace Game::UI {

class PowerUpTimeStatusItem : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    // Further apart than this, the row takes the power-up's own count again.
    static constexpr float MaxTimeDiff = 4;
    static constexpr float DescriptionShowedTime = 3;

    engine::Handle<Items::GameItemPowerUp> CurrentPowerUp;
    engine::Handle<engine::Image> ShowedImage;
    engine::Handle<engine::Image> Filler;
    engine::Handle<engine::Text> TimerText;
    bool ShowDescriptionOnClick = true;
    float remainingTime = 0;

    void Setup(Items::GameItemPowerUp* powerUp);
    // Whole minutes and "m" from a minute up, else the seconds in two digits.
    static std::string TimeText(float remaining);

    void Update() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    void Show();
    int32_t lastMinutes = -1;
    int32_t lastSeconds = -1;
};

}  // namespace Game::UI
