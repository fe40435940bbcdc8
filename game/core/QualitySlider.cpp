/*
 * Shows the stored far clip on a slider and takes the player's moves back. Awake sets the range
 * and subscribes to updateQuality, so choosing a preset also moves the handle. ChangeValue either
 * changes the view at once through QualityManager or only stores the distance, depending on
 * ApplyNow.
 */
#include "game/core/QualitySlider.h"

#include <algorithm>
#include <exception>

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/QualityManager.h"

namespace Game::GlobalComponent {

void QualitySlider::Awake() {
    slider = engine::Handle<engine::Slider>(GetComponentInChildren<engine::Slider>(true));
    if (engine::Slider* s = slider.Get()) {
        // A range change that clamps the value fires the change handler, which would store
        // the clamped value over the player's choice: widen, place the value, then narrow.
        const float lo = static_cast<float>(QualityManager::MinFarClipPlane);
        const float hi = static_cast<float>(QualityManager::MaxFarClipPlane);
        // A slider set up as 0..1 with 450 stored first widens to 0..650, takes 450, then narrows
        // to 150..650 with its value already inside.
        s->SetMinValue(std::min(s->MinValue(), lo));
        s->SetMaxValue(std::max(s->MaxValue(), hi));
        s->SetValueWithoutNotify(std::clamp(static_cast<float>(QualityManager::FarClipPlane()), lo, hi));
        s->SetMinValue(lo);
        s->SetMaxValue(hi);
    } else {
        engine::Log::Warning("QualitySlider: no slider under " + GetGameObject()->Name());
    }
    QualityManager::updateQuality() += engine::Bind(this, &QualitySlider::UpdateSlider);
    runtime_.subscribed = true;
}

void QualitySlider::OnEnable() { UpdateSlider(); }

void QualitySlider::OnDestroy() {
    if (runtime_.subscribed) QualityManager::updateQuality() -= engine::Bind(this, &QualitySlider::UpdateSlider);
    runtime_.subscribed = false;
}

void QualitySlider::UpdateSlider() {
    // Silently: the stored value is shown, not chosen again.
    if (engine::Slider* s = slider.Get()) s->SetValueWithoutNotify(static_cast<float>(QualityManager::FarClipPlane()));
}

void QualitySlider::ChangeValue(float value) {
    if (ApplyNow) {
        try {
            // Instance throws when the scene has no manager, and control then reaches the store
            // below. On success the return skips that store, since ChangeCameraCliping has already
            // written the value.
            QualityManager::Instance().ChangeCameraCliping(value);
            return;
        } catch (const std::exception& e) {
            engine::Log::Errorf("QualitySlider: {}; the far clip is stored for the next game start", e.what());
        }
    }
    BaseProfile::StoreValue<int32_t>(static_cast<int32_t>(value), "FarClipPlane");
}

}  // namespace Game::GlobalComponent
