#pragma once
// Runs layout over a subtree: sizes are gathered bottom-up and rectangles set top-down,
// widths first, then heights (so heights may depend on widths, as wrapped text does).
// The UI module runs it over every canvas each frame; game code may call it to read a
// finished layout at once.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    // Layout runs every frame; kept so that game code written against the usual API compiles.
    static void MarkLayoutForRebuild(RectTransform&) {}
};

}  // namespace engine
