#pragma once
// The active UI parts of one object, kept beside its RectTransform so that layout, raycasts
// and drawing find them without searching the component list every frame. The UI module
// refreshes it whenever a UI component on the object enters or leaves play.
#include <array>

namespace engine {

class AspectRatioFitter;
class Canvas;
class CanvasScaler;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class GraphicRaycaster;
class ILayoutElement;
class LayoutElement;
class LayoutGroup;
class Mask;
class RectMask2D;
class Selectable;

struct UINode {
    static constexpr int kMaxLayoutElements = 4;

    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    Graphic* graphic = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* sizeFitter = nullptr;
    AspectRatioFitter* aspectFitter = nullptr;
    LayoutElement* layoutElement = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    Selectable* selectable = nullptr;
    std::array<ILayoutElement*, kMaxLayoutElements> layoutElements{};
    int layoutElementCount = 0;

    // The first active component of a kind wins; the UI expects one per object.
    template <typename T>
    static void Claim(T*& slot, T* component) {
        if (!slot) slot = component;
    }
    void AddLayoutElement(ILayoutElement* e) {
        if (layoutElementCount < kMaxLayoutElements) layoutElements[size_t(layoutElementCount++)] = e;
    }
    void Clear() { *this = UINode{}; }
};

}  // namespace engine
