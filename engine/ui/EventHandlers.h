#pragma once
// Handler interfaces for UI events. A component derives from the ones it handles; the event
// system finds them with GetComponent<I>() and calls them through ExecuteEvents, which uses
// each interface's Dispatch.
#include "engine/ui/BaseEventData.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

namespace detail {
// Pointer handlers need pointer data; anything else is refused with an error.
PointerEventData* AsPointerData(BaseEventData& data, const char* handler);
}  // namespace detail

// Common base of the handler interfaces. They inherit it virtually, so a component that implements
// several of them holds one copy and converts to it without ambiguity.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

// The pattern for the pointer interfaces below: the method takes the data by mutable reference, so
// a handler can call Use() on it and the handlers that run later see the mark.
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
    static void Dispatch(IPointerEnterHandler& h, BaseEventData& data) {
        // With data of another kind the method is not called. The string is there for the log
        // message, so keep it equal to the interface's name when copying this block.
        if (auto* p = detail::AsPointerData(data, "IPointerEnterHandler")) h.OnPointerEnter(*p);
    }
};

class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
    static void Dispatch(IPointerExitHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IPointerExitHandler")) h.OnPointerExit(*p);
    }
};

class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
    static void Dispatch(IPointerDownHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IPointerDownHandler")) h.OnPointerDown(*p);
    }
};

class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
    static void Dispatch(IPointerUpHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IPointerUpHandler")) h.OnPointerUp(*p);
    }
};

// Button implements this one to receive its clicks.
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
    static void Dispatch(IPointerClickHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IPointerClickHandler")) h.OnPointerClick(*p);
    }
};

class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
    static void Dispatch(IInitializePotentialDragHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IInitializePotentialDragHandler")) h.OnInitializePotentialDrag(*p);
    }
};

class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
    static void Dispatch(IBeginDragHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IBeginDragHandler")) h.OnBeginDrag(*p);
    }
};

class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
    static void Dispatch(IDragHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IDragHandler")) h.OnDrag(*p);
    }
};

class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
    static void Dispatch(IEndDragHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IEndDragHandler")) h.OnEndDrag(*p);
    }
};

class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& eventData) = 0;
    static void Dispatch(IDropHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IDropHandler")) h.OnDrop(*p);
    }
};

class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& eventData) = 0;
    static void Dispatch(IScrollHandler& h, BaseEventData& data) {
        if (auto* p = detail::AsPointerData(data, "IScrollHandler")) h.OnScroll(*p);
    }
};

// Takes plain event data, because a selection can be made from code with no pointer involved. When
// EventSystem sends it, the new object is already the current selection.
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& eventData) = 0;
    static void Dispatch(ISelectHandler& h, BaseEventData& data) { h.OnSelect(data); }
};

// EventSystem sends this before it stores the new selection, so CurrentSelectedGameObject() still
// returns the object being left. Trying to select something else from inside either method is
// refused with an error.
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& eventData) = 0;
    static void Dispatch(IDeselectHandler& h, BaseEventData& data) { h.OnDeselect(data); }
};

}  // namespace engine
