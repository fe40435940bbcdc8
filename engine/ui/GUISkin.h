/*
 * Holds one style per widget kind plus the font size used by styles whose own size is 0.
 */
#pragma once
// The styles the immediate-mode GUI draws with when a call names none.
#include <cstdint>

#include "engine/ui/GUIStyle.h"

namespace engine {

class GUISkin {
public:
    GUISkin();

    int32_t DefaultFontSize() const { return defaultFontSize_; }
    // Raises zero and negative sizes to 1, so text sizes taken from here stay positive.
    void SetDefaultFontSize(int32_t s) { defaultFontSize_ = s > 0 ? s : 1; }

    // The style getters return references into the skin, so a change made through them shows in
    // the next widget drawn with that style.
    GUIStyle& Box() { return box_; }
    GUIStyle& Label() { return label_; }
    GUIStyle& Button() { return button_; }
    GUIStyle& Toggle() { return toggle_; }
    GUIStyle& TextField() { return textField_; }
    GUIStyle& Window() { return window_; }
    GUIStyle& HorizontalSlider() { return slider_; }
    GUIStyle& HorizontalSliderThumb() { return thumb_; }
    GUIStyle& ScrollView() { return scrollView_; }
    GUIStyle& VerticalScrollbar() { return scrollbar_; }

private:
    int32_t defaultFontSize_ = 14;
    GUIStyle box_{"box"}, label_{"label"}, button_{"button"}, toggle_{"toggle"}, textField_{"textfield"},
        window_{"window"}, slider_{"horizontalslider"}, thumb_{"horizontalsliderthumb"}, scrollView_{"scrollview"},
        scrollbar_{"verticalscrollbar"};
};

}  // namespace engine
