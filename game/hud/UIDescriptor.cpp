/*
 * Places one shared tooltip next to whichever element asks for it. ShowInfo moves the tooltip
 * under that element, picks the side by the screen half it lies in, sets the text and starts a
 * timer that hides it. A new request replaces the running one, and disabling the tooltip hides it
 * and ends the timer.
 */
#include "game/hud/UIDescriptor.h"

#include "engine/input/Screen.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"

namespace Game::UI {

Game::GlobalComponent::SceneSlot<UIDescriptor> UIDescriptor::instance{"UIDescriptor"};

UIDescriptor* UIDescriptor::Instance() { return instance.Get(); }

void UIDescriptor::ShowInfo(engine::RectTransform* element, std::string_view description, float showedTime) {
    if (!element) {
        engine::Log::Error("UIDescriptor: no element to describe; the tooltip is not shown");
        return;
    }
    if (engine::GameObject* c = Container.Get()) c->SetActive(true);
    engine::Transform* self = GetTransform();
    self->SetParent(element->GetGameObject()->GetTransform(), false);
    // The element's centre: its pivot when the pivot is centred, as it usually is.
    const engine::Rect area = element->GetRect();
    self->SetLocalPosition(engine::Vector3(area.Center().x, area.Center().y, 0.0f));
    self->SetLocalScale(engine::Vector3::One());

    const engine::Vector3 onScreen = self->Position();
    // An element in the lower left half gets 1 and 1, so the tooltip goes up and to the right,
    // where there is room.
    const float up = onScreen.y <= float(engine::Screen::Height()) * 0.5f ? 1.0f : -1.0f;
    const float right = onScreen.x <= float(engine::Screen::Width()) * 0.5f ? 1.0f : -1.0f;
    engine::RectTransform* own = engine::RectTransform::Of(GetGameObject());
    const engine::Rect size = own->GetRect();
    engine::Vector3 p = self->LocalPosition();
    // Half of each height puts the edges together: a tooltip 40 high and an element 60 high are 50
    // apart, centre to centre.
    p.y += up * (size.height * 0.5f + area.height * 0.5f);
    p.x += right * (size.width * 0.5f + area.width * 0.5f);
    self->SetLocalPosition(p);
    if (engine::Text* t = DescriptionText.Get()) t->SetText(description);

    // The timer of an earlier request would otherwise hide the new text too soon.
    if (timer_) StopRoutine(timer_);
    timer_ = StartRoutine(HideAfter(showedTime));
}

engine::Routine UIDescriptor::HideAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    // Cleared before HideInfo, which would otherwise stop the very routine it is being called
    // from.
    timer_ = {};
    HideInfo();
}

void UIDescriptor::HideInfo() {
    if (engine::GameObject* c = Container.Get()) c->SetActive(false);
    if (timer_) StopRoutine(timer_);
    timer_ = {};
}

void UIDescriptor::Awake() { instance.Take(this); }

void UIDescriptor::OnDisable() { HideInfo(); }

void UIDescriptor::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::UI
