#pragma once
// Children in a grid of equal cells, filled row by row or column by column from a corner;
// the column or row count is free (as many as fit) or fixed.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner StartCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { startCorner_ = c; }
    Axis StartAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { startAxis_ = a; }
    const Vector2& CellSize() const { return cellSize_; }
    void SetCellSize(const Vector2& s) { cellSize_ = s; }
    const Vector2& Spacing() const { return spacing_; }
    void SetSpacing(const Vector2& s) { spacing_ = s; }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; }
    int32_t ConstraintCount() const { return constraintCount_; }
    void SetConstraintCount(int32_t n) { constraintCount_ = n < 1 ? 1 : n; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);

    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int32_t constraintCount_ = 2;
};

}  // namespace engine
