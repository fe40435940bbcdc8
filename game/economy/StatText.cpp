#include "game/economy/StatText.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::Character::Stats {

void StatText::Awake() {
    if (!text.Get()) text = engine::Handle<engine::Text>(GetComponentInChildren<engine::Text>(true));
    if (!text.Get()) {
        engine::Log::Error("Can't find Text");
        SetEnabled(false);
        return;
    }
    UpdateDisplayValue();
}

void StatText::UpdateDisplayValue() {
    engine::Text* t = text.Get();
    if (!t) return;
    // "F0": no decimals, halves rounded away from zero (fmt alone would round them to even).
    char buffer[48];
    const double whole = std::round(double(current)) + 0.0;  // + 0.0: no "-0"
    const auto end = fmt::format_to_n(buffer, sizeof buffer, "{:.0f}", whole).out;
    t->SetText(std::string_view(buffer, size_t(end - buffer)));
}

}  // namespace Game::Character::Stats
