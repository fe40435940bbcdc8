#pragma once
// Base of the interactive controls: the interactable flag (also switched off by canvas
// groups above), the pointer and selection state, and the transition that shows it
// (a colour tint cross-faded on the target graphic, or a sprite swap).
#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/object/Handle.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;
class Image;

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    static ColorBlock DefaultColorBlock() { return {}; }
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;
    Selectable(const Selectable&) = default;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);
    Transition GetTransition() const { return transition_; }
    void SetTransition(Transition t) { transition_ = t; }
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& c);
    const engine::SpriteState& GetSpriteState() const { return spriteState_; }
    void SetSpriteState(const engine::SpriteState& s) { spriteState_ = s; }
    // The graphic the transition tints; defaults to the graphic on this object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);
    Image* GetImage() const;

    // Interactable and not switched off by a canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return IsActive() && runtime_.isPointerDown; }
    SelectionState CurrentSelectionState() const;
    virtual void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // UI module, each frame: shows a change of interactivity that came from a canvas group.
    void RefreshTransition();

    void AddToNode(UINode& node) override;

protected:
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransitionToSelectionState();
    void InstantClearState();

private:
    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    engine::SpriteState spriteState_;
    Handle<Graphic> targetGraphic_;
    // Pointer and selection state belong to the live object; a copy starts clear.
    struct Runtime {
        bool isPointerInside = false;
        bool isPointerDown = false;
        bool hasSelection = false;
        bool shownValid = false;
        SelectionState shown = SelectionState::Normal;
    };
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
