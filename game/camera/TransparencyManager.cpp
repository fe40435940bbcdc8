/*
 * Keeps a list of objects to fade, each with the alpha it had when first reported. Callers report
 * an occluder through UpdateObject for as long as it is in the way; Update counts the time since
 * the last report and moves the alpha toward TransparencyMax or back to the original. The current
 * alpha is read from the material each time, so a fade that changes direction continues from where
 * it was. An entry leaves the list once its alpha is restored or its object is gone.
 */
#include "game/camera/TransparencyManager.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/Math.h"

namespace Game::Character::Camera {

Game::GlobalComponent::SceneSlot<TransparencyManager> TransparencyManager::instance{"TransparencyManager"};

namespace {
// Float smoothing can stall a few millionths short of the target; closer than this is back.
constexpr float ArrivedTolerance = 1e-4f;
}  // namespace

TransparencyManager* TransparencyManager::Instance() {
    if (TransparencyManager* t = instance.Get()) return t;
    TransparencyManager* t = Utils::CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager");
    instance.Take(t);
    return t;
}

void TransparencyManager::Awake() {
    instance.Take(this);
    objects.clear();
    objects.reserve(32);
}

bool TransparencyManager::IsTracked(engine::GameObject* obj) const {
    for (const auto& [h, t] : objects)
        if (h.Get() == obj) return true;
    return false;
}

void TransparencyManager::UpdateObject(engine::GameObject* obj) {
    if (!obj) return;
    for (auto& [h, t] : objects)
        if (h.Get() == obj) {
            // A new report during the fade back turns it around but keeps originalAlpha, so a
            // half-faded value is never stored as the original.
            t.fadeIn = true;
            t.fadeoutTimer = 0;
            return;
        }
    objects.emplace_back(engine::Handle<engine::GameObject>(obj), TransObject{GetAlpha(obj), true, 0});
}

void TransparencyManager::Update() {
    const float dt = engine::Time::DeltaTime();
    for (size_t i = 0; i < objects.size(); ++i) {
        engine::GameObject* obj = objects[i].first.Get();
        TransObject& t = objects[i].second;
        if (!obj) {
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing shifts the entries and invalidates t, so the pass ends here and the rest
            // continue on the next update.
            return;
        }
        t.fadeoutTimer += dt;
        // With a dt of 0.03 the fade back starts on the fourth update without a report, at 0.12.
        if (t.fadeoutTimer > fadeoutTimerMax) t.fadeIn = false;
        const float current = GetAlpha(obj);
        float alpha;
        // Fading in means becoming transparent: the alpha heads for TransparencyMax.
        if (t.fadeIn) {
            alpha = Utils::Math::SmoothDamp(current, TransparencyMax, fadeVelocity, TransparencyFadeIn,
                                            engine::Mathf::Infinity, dt);
        } else {
            alpha = Utils::Math::SmoothDamp(current, t.originalAlpha, fadeVelocity, TransparencyFadeOut,
                                            engine::Mathf::Infinity, dt);
            if (std::fabs(alpha - t.originalAlpha) < ArrivedTolerance) {
                // Writes the exact original value, so that no smoothing remainder stays in the
                // material.
                SetAlpha(obj, t.originalAlpha);
                objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
        SetAlpha(obj, alpha);
    }
}

void TransparencyManager::OnApplicationQuit() {
    // Restores objects still in mid-fade. SetAlpha accepts null, so entries whose object is gone
    // are skipped.
    for (auto& [h, t] : objects) SetAlpha(h.Get(), t.originalAlpha);
}

float TransparencyManager::GetAlpha(engine::GameObject* obj) {
    auto* r = obj ? obj->GetComponent<engine::MeshRenderer>() : nullptr;
    auto m = r ? r->SharedMaterial() : nullptr;
    // An object without a renderer or material counts as opaque.
    return m ? m->MainColor().a : 1.0f;
}

void TransparencyManager::SetAlpha(engine::GameObject* obj, float alpha) {
    auto* r = obj ? obj->GetComponent<engine::MeshRenderer>() : nullptr;
    auto m = r ? r->SharedMaterial() : nullptr;
    if (!m) return;
    engine::Color c = m->MainColor();
    c.a = alpha;
    m->SetMainColor(c);
}

}  // namespace Game::Character::Camera
