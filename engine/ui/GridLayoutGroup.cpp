/*
 * Measures and places children in equal cells, with column and row counts taken from the
 * constraint or from how many cells fit the rectangle. The horizontal pass must come first,
 * because a flexible grid works out its rows from the width it was given. Placement turns each
 * child's running index into a column and row, then mirrors them for the starting corner.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>

namespace engine {
namespace {

// The small subtraction keeps float error from adding a line to an exact division: 6 over 3 gives
// 1.999 and rounds up to 2, while 7 over 3 gives 2.332 and rounds up to 3.
int32_t CeilDiv(int32_t count, int32_t per) { return Mathf::CeilToInt(float(count) / float(per) - 0.001f); }
// Clamp that keeps the upper bound when the bounds cross (no children).
int32_t ClampCount(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int32_t count = ChildCount();
    int32_t minColumns = 0, preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, constraintCount_);
    } else {
        minColumns = 1;
        // Prefers a roughly square grid: 10 children have a root of about 3.16, so 4 columns.
        preferredColumns = Mathf::CeilToInt(std::sqrt(float(count)));
    }
    const float pad = PaddingOnAxis(0);
    // Each column brings one spacing, but there is one gap fewer than columns, so one is taken
    // off: 3 cells of 100 with spacing 10 need 330 - 10 = 320 plus padding.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * float(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * float(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int32_t count = ChildCount();
    int32_t minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilDiv(count, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        const float width = GetRectTransform()->GetRect().width;
        // Adding one spacing to the width makes up for the last column having no gap after it.
        // With cells of 100, spacing 10 and 320 free, 330 / 110 gives 3 columns; the 0.001 stops
        // rounding error from losing the third.
        const int32_t cellCountX =
            Mathf::Max(1, Mathf::FloorToInt((width - PaddingOnAxis(0) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
        minRows = Mathf::CeilToInt(float(count) / float(cellCountX));
    }
    const float minSpace = PaddingOnAxis(1) + (cellSize_.y + spacing_.y) * float(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    // Sizes go in the width pass; both positions in the height pass, when the rect is final.
    if (axis == 0) {
        const Vector2 up{0.0f, 1.0f};
        ForEachChild([&](RectTransform& child) {
            child.Set(up, up, child.Pivot(), child.AnchoredPosition(), cellSize_);
        });
        return;
    }
    const int32_t count = ChildCount();
    const Rect r = GetRectTransform()->GetRect();
    int32_t cellCountX = 1, cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less cannot be divided into the width, so the count is treated as
        // unlimited and clamped to the children further down.
        cellCountX = cellSize_.x + spacing_.x <= 0.0f
                         ? INT32_MAX
                         : Mathf::Max(1, Mathf::FloorToInt((r.width - PaddingOnAxis(0) + spacing_.x + 0.001f) /
                                                           (cellSize_.x + spacing_.x)));
        cellCountY = cellSize_.y + spacing_.y <= 0.0f
                         ? INT32_MAX
                         : Mathf::Max(1, Mathf::FloorToInt((r.height - PaddingOnAxis(1) + spacing_.y + 0.001f) /
                                                           (cellSize_.y + spacing_.y)));
    }
    // The corner's low bit means right and its high bit means lower, so LowerRight, 3, gives 1 and
    // 1.
    const int32_t cornerX = int32_t(startCorner_) % 2;
    const int32_t cornerY = int32_t(startCorner_) / 2;
    int32_t perMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        perMainAxis = cellCountX;
        // Counts the cells really occupied, not those that would fit, so that alignment moves the
        // visible block: 3 children where 5 columns fit give 3.
        actualX = ClampCount(cellCountX, 1, count);
        actualY = ClampCount(cellCountY, 1, Mathf::CeilToInt(float(count) / float(perMainAxis)));
    } else {
        perMainAxis = cellCountY;
        actualY = ClampCount(cellCountY, 1, count);
        actualX = ClampCount(cellCountX, 1, Mathf::CeilToInt(float(count) / float(perMainAxis)));
    }
    const Vector2 required{float(actualX) * cellSize_.x + float(actualX - 1) * spacing_.x,
                           float(actualY) * cellSize_.y + float(actualY - 1) * spacing_.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    int32_t i = 0;
    ForEachChild([&](RectTransform& child) {
        int32_t px, py;
        if (startAxis_ == Axis::Horizontal) {
            // With 3 cells to a row, child 4 lands in column 1 of row 1.
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        // Mirrors within the occupied columns, so of 3 columns, column 0 becomes column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * float(px), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * float(py), cellSize_.y);
        ++i;
    });
}

}  // namespace engine
