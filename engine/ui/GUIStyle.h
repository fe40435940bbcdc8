#pragma once
// How an immediate-mode GUI widget looks: font size (0: the skin's default), text colour and
// background per state, text alignment, wrapping and padding.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/RectOffset.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class Texture2D;

struct GUIStyleState {
    Color textColor = Color::White();
    Color backgroundColor = Color::Clear();
    std::shared_ptr<Texture2D> background;
};

class GUIStyle {
public:
    GUIStyle() = default;
    explicit GUIStyle(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int32_t FontSize() const { return fontSize_; }
    void SetFontSize(int32_t s) { fontSize_ = s < 0 ? 0 : s; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v) { wordWrap_ = v; }
    const RectOffset& Padding() const { return padding_; }
    void SetPadding(const RectOffset& p) { padding_ = p; }

    GUIStyleState& Normal() { return normal_; }
    const GUIStyleState& Normal() const { return normal_; }
    GUIStyleState& Hover() { return hover_; }
    const GUIStyleState& Hover() const { return hover_; }
    GUIStyleState& Active() { return active_; }
    const GUIStyleState& Active() const { return active_; }
    // States of a widget that is on (a toggle, the selected cell of a grid).
    GUIStyleState& OnNormal() { return onNormal_; }
    const GUIStyleState& OnNormal() const { return onNormal_; }

private:
    std::string name_;
    int32_t fontSize_ = 0;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wordWrap_ = false;
    RectOffset padding_{4, 4, 2, 2};
    GUIStyleState normal_, hover_, active_, onNormal_;
};

}  // namespace engine
