/*
 * Drives the screen UI from lists of canvases, event systems and running fades, which component
 * activation and RegisterFade fill. OnPhase leads to layout and pointer handling in one phase, and
 * to layout, fades and drawing in the other. Layout, raycasts and drawing take their canvases from
 * CanvasesInDrawOrder, so a hit's canvas index follows the drawing order. Canvases and event
 * systems are held as raw pointers and have to be removed on deactivation or destruction, while
 * fades are handles that AdvanceFades drops once they resolve to null.
 */
#include "engine/ui/UIModule.h"

#include <algorithm>

#include <imgui.h>

#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIPainter.h"
#include "engine/ui/UIWalk.h"

namespace engine {

UIModule* UIModule::current_ = nullptr;

UIModule::UIModule() {
    if (current_) Log::Warning("UIModule: a second UI module replaces the first");
    current_ = this;
    canvases_.reserve(16);
    drawOrder_.reserve(16);
    systems_.reserve(4);
    fades_.reserve(64);
}

UIModule::~UIModule() {
    // A module that was already replaced must not clear the pointer to its successor.
    if (current_ == this) current_ = nullptr;
}

UIModule* UIModule::Get() { return current_; }

void UIModule::RefreshNodeOf(Component& c, bool leaving) {
    GameObject* go = c.GetGameObject();
    if (!go) return;
    if (auto* rt = dynamic_cast<RectTransform*>(&c)) {
        rt->RefreshNode(leaving ? &c : nullptr);
        return;
    }
    if (!dynamic_cast<UIBehaviour*>(&c)) return;
    // Every UI component lives on a RectTransform; one is added when missing.
    RectTransform* rt = leaving ? RectTransform::Find(go) : RectTransform::Of(go);
    // A leaving component looks its transform up with Find, so taking an object down does not add
    // a RectTransform; rt is then null if there is none.
    if (rt) rt->RefreshNode(leaving ? &c : nullptr);
}

void UIModule::OnComponentActivated(Component& c) {
    RefreshNodeOf(c, false);
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) {
        // A canvas already listed keeps its activation number, and with it its place among
        // canvases of equal sorting order.
        if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
            canvas->SetActivationOrder(nextActivation_++);
            canvases_.push_back(canvas);
        }
    } else if (auto* es = dynamic_cast<EventSystem*>(&c)) {
        // Removing before appending avoids a duplicate and moves the system to the back, which
        // makes it the current one.
        RemoveEventSystem(es);
        systems_.push_back(es);
    }
}

void UIModule::OnComponentDeactivated(Component& c) {
    RefreshNodeOf(c, true);
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) RemoveCanvas(canvas);
    else if (auto* es = dynamic_cast<EventSystem*>(&c)) RemoveEventSystem(es);
}

// The list removals do nothing for a component that was already deactivated.
void UIModule::OnComponentDestroyed(Component& c) { OnComponentDeactivated(c); }

void UIModule::RemoveCanvas(Canvas* c) {
    std::erase(canvases_, c);
    std::erase(drawOrder_, c);
}

void UIModule::RemoveEventSystem(EventSystem* es) { std::erase(systems_, es); }

// The system activated or selected last is current; when it leaves, the one before it takes over.
EventSystem* UIModule::CurrentEventSystem() const { return systems_.empty() ? nullptr : systems_.back(); }

void UIModule::SetCurrentEventSystem(EventSystem* es) {
    if (!es) return;
    RemoveEventSystem(es);
    systems_.push_back(es);
}

void UIModule::EnsureEventSystem() {
    // The flag stops a nested call from creating a second system while AddComponent is still
    // running.
    if (!systems_.empty() || canvases_.empty() || creatingEventSystem_) return;
    creatingEventSystem_ = true;
    Log::Info("UI: no EventSystem in play; creating one");
    GameObject* go = GameObject::Create("EventSystem");
    go->AddComponent<EventSystem>();
    creatingEventSystem_ = false;
}

// The span views drawOrder_, which the next call refills, so use it before calling again or
// removing a canvas.
std::span<Canvas* const> UIModule::CanvasesInDrawOrder() {
    drawOrder_.clear();
    for (Canvas* c : canvases_)
        if (c->IsRootCanvas()) drawOrder_.push_back(c);
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        // Activation numbers break ties, so the unstable std::sort still gives a fixed order:
        // sorting orders 0, 5, 0 activated as 1, 2, 3 draw as 1, 3, 2.
        return a->ActivationOrder() < b->ActivationOrder();
    });
    return drawOrder_;
}

void UIModule::UpdateCanvases() {
    const int32_t w = Screen::Width(), h = Screen::Height();
    const float dpi = Screen::Dpi();
    for (Canvas* c : CanvasesInDrawOrder()) {
        RectTransform* rt = c->GetRectTransform();
        // Scaling and the root rect come before the layout, which works inside that rect.
        if (CanvasScaler* scaler = rt->Node().scaler) scaler->Handle(*c, float(w), float(h), dpi);
        c->UpdateRootRect(w, h);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    }
}

void UIModule::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    const auto order = CanvasesInDrawOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const RectTransform* rt = RectTransform::Find(order[i]->GetGameObject());
        if (const GraphicRaycaster* r = rt ? rt->Node().raycaster : nullptr) r->Raycast(data, results, int32_t(i));
    }
    // A later canvas and a later (deeper-drawn) element lie on top.
    std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Hits given as (canvas, depth) of (0, 9), (1, 2), (1, 5) become (1, 5), (1, 2), (0, 9):
        // depth counts just within one canvas. Entries the caller left in results are sorted along
        // with the new ones.
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.depth > b.depth;
    });
    for (size_t i = 0; i < results.size(); ++i) results[i].index = int32_t(i);
}

void UIModule::RegisterFade(Graphic* g) {
    const Handle<Graphic> h(g);
    if (std::find(fades_.begin(), fades_.end(), h) == fades_.end()) fades_.push_back(h);
}

void UIModule::AdvanceFades() {
    const float dt = Time::DeltaTime(), udt = Time::UnscaledDeltaTime();
    for (size_t i = 0; i < fades_.size();) {
        Graphic* g = fades_[i].Get();
        if (g && g->AdvanceFade(dt, udt)) {
            ++i;
            continue;
        }
        // The last entry fills the gap and i stays put, so the moved entry is advanced in this
        // same pass: if A finishes in [A, B, C], the list becomes [C, B] and C is next.
        fades_[i] = fades_.back();
        fades_.pop_back();
    }
}

void UIModule::DrawCanvases(UIPainter* painter) {
    for (Canvas* c : CanvasesInDrawOrder()) {
        RectTransform* root = RectTransform::Find(c->GetGameObject());
        if (!root) continue;
        auto visit = [&](RectTransform&, const UINode& n, const UIWalkState& s) {
            // Runs before the painter check so that a walk without a painter still updates the
            // transitions.
            if (n.selectable) n.selectable->RefreshTransition();
            if (!painter) return true;
            Graphic* g = n.graphic;
            if (!g || s.alpha <= 0.0f) return true;
            if (n.mask && !n.mask->ShowMaskGraphic()) return true;
            // The clip is pushed and popped around this one graphic, which leaves the clip stack
            // balanced between nodes.
            if (s.clipped) painter->PushClip(s.clip);
            g->Draw(*painter, s.alpha);
            if (s.clipped) painter->PopClip();
            return true;
        };
        WalkUI(*root, UIWalkState{}, visit);
    }
}

void UIModule::RenderUI() {
    UpdateCanvases();
    AdvanceFades();
    // Reset before the early returns, so a frame that skips drawing reports 0.
    lastPrimitives_ = 0;
    ImGuiLayer* layer = ImGuiLayer::Get();
    // Drawn when something will show it: a renderer behind the ImGui layer, or a test asking.
    if (!layer || (!layer->HasRenderer() && !drawInHeadless_)) {
        DrawCanvases(nullptr);  // still shows interactivity changes from canvas groups
        return;
    }
    // The background draw list fetched below belongs to the current ImGui frame, so a frame has to
    // be open first.
    layer->EnsureFrame();
    if (!layer->FrameBegun()) return;
    UIPainter painter(ImGui::GetBackgroundDrawList(), layer->Font(), float(Screen::Width()), float(Screen::Height()));
    DrawCanvases(&painter);
    lastPrimitives_ = painter.PrimitiveCount();
}

void UIModule::OnPhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::UIEvents: {
            // Layout comes first so that pointer hits are tested against this frame's rectangles.
            UpdateCanvases();
            EnsureEventSystem();
            if (EventSystem* es = CurrentEventSystem()) pointers_.Process(*es);
            break;
        }
        case FramePhase::RenderUI: RenderUI(); break;
        default: break;
    }
}

}  // namespace engine
