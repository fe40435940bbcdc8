#pragma once
// The screen-UI facility. Each frame at UIEvents it scales and lays out every canvas and
// runs the pointer events of the frame's touches; at RenderUI it lays out again (Update may
// have changed things), advances cross-fades and draws the canvases in sort order into
// ImGui's background draw list. Without a renderer behind the ImGui layer (headless runs)
// drawing is skipped unless asked for (tests and benchmarks); layout and events still run.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/object/EngineModule.h"
#include "engine/object/Handle.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerProcessor.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Canvas;
class EventSystem;
class Graphic;
class UIPainter;

class UIModule final : public EngineModule {
public:
    UIModule();
    ~UIModule() override;
    UIModule(const UIModule&) = delete;
    UIModule& operator=(const UIModule&) = delete;

    // The live module, or null.
    static UIModule* Get();

    const char* ModuleName() const override { return "UI"; }
    void OnPhase(FramePhase phase) override;
    void OnComponentActivated(Component& c) override;
    void OnComponentDeactivated(Component& c) override;
    void OnComponentDestroyed(Component& c) override;

    // Scaling and layout of every root canvas, now.
    void UpdateCanvases();
    // Root canvases in drawing order: sort order, then activation order.
    std::span<Canvas* const> CanvasesInDrawOrder();
    // Hits of all raycasting canvases, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // Draws every canvas with the painter (what RenderUI does when it draws); without one,
    // only refreshes the selectables' transitions.
    void DrawCanvases(UIPainter* painter);

    EventSystem* CurrentEventSystem() const;
    void SetCurrentEventSystem(EventSystem* es);
    PointerProcessor& Pointers() { return pointers_; }

    void RegisterFade(Graphic* g);
    // Draw in a headless engine as well (ImGui draw lists without a renderer).
    bool DrawInHeadless() const { return drawInHeadless_; }
    void SetDrawInHeadless(bool v) { drawInHeadless_ = v; }
    // Primitives drawn by the last RenderUI (0 when drawing was skipped).
    int32_t LastPrimitiveCount() const { return lastPrimitives_; }

private:
    void RemoveCanvas(Canvas* c);
    void RemoveEventSystem(EventSystem* es);
    void EnsureEventSystem();
    void AdvanceFades();
    void RenderUI();
    static void RefreshNodeOf(Component& c, bool leaving);

    static UIModule* current_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> drawOrder_;
    std::vector<EventSystem*> systems_;
    std::vector<Handle<Graphic>> fades_;
    PointerProcessor pointers_;
    uint64_t nextActivation_ = 1;
    bool drawInHeadless_ = false;
    bool creatingEventSystem_ = false;
    int32_t lastPrimitives_ = 0;
};

}  // namespace engine
