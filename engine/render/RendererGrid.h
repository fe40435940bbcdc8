#pragma once
// Where renderers are, for culling: a loose grid over the ground plane (x, z). An entry
// sits in the cell of its box centre; a cell keeps the union of its members' boxes and
// layers, so a view rejects whole cells and tests only the members of the cells it
// touches. Boxes wider than a cell go to one extra cell of their own. Cells are a fixed
// array and members are linked through per-entry arrays, so moving between cells never
// allocates; ids come from a free list and stay put while the entry lives.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/render/GeometryUtility.h"

namespace engine {

class RendererGrid {
public:
    static constexpr float kCellSize = 32.0f;
    static constexpr int32_t kCellsPerSide = 128;  // 4 km square around the origin; beyond, the edge cells

    RendererGrid();

    int32_t Insert(const Bounds& bounds, int32_t layer);
    // A new box or layer for an entry.
    void Update(int32_t id, const Bounds& bounds, int32_t layer);
    void Remove(int32_t id);
    void Reserve(size_t entries);

    const Bounds& BoundsOf(int32_t id) const { return entries_[size_t(id)].bounds; }
    int32_t LayerOf(int32_t id) const { return entries_[size_t(id)].layer; }
    int32_t Count() const { return live_; }
    // The cell an entry sits in, and a cell's box (the union of its members').
    static constexpr int32_t kWideCell = kCellsPerSide * kCellsPerSide;  // boxes wider than a cell
    int32_t CellIndexOf(int32_t id) const { return entries_[size_t(id)].cell; }
    const Bounds& CellBounds(int32_t cell) {
        Cell& c = cells_[size_t(cell)];
        if (c.dirty) Refit(c);
        return c.box;
    }

    // Calls visit(id) for every entry on a layer in mask whose box is not outside any of
    // the planes (the same test as GeometryUtility::TestPlanesAABB).
    template <typename Visit>
    void Query(const std::array<Plane, 6>& planes, int32_t mask, Visit&& visit) {
        for (int32_t c : occupied_) {
            Cell& cell = cells_[size_t(c)];
            if (cell.dirty) Refit(cell);
            if ((uint32_t(mask) & cell.layers) == 0 || Outside(planes, cell.box)) continue;
            for (int32_t id = cell.head; id >= 0; id = entries_[size_t(id)].next) {
                const Entry& e = entries_[size_t(id)];
                if (((mask >> e.layer) & 1) && !Outside(planes, e.bounds)) visit(id);
            }
        }
    }

private:
    struct Entry {
        Bounds bounds;
        int32_t layer = 0;
        int32_t cell = -1;  // -1: free
        int32_t prev = -1, next = -1;
    };
    struct Cell {
        Bounds box;
        uint32_t layers = 0;
        int32_t head = -1;
        int32_t count = 0;
        int32_t occupiedAt = -1;
        bool dirty = false;
    };
    static bool Outside(const std::array<Plane, 6>& planes, const Bounds& b) {
        return !GeometryUtility::TestPlanesAABB(planes, b);
    }
    static int32_t CellOf(const Bounds& b);
    void Link(int32_t id, int32_t cell);
    void Unlink(int32_t id);
    void Refit(Cell& cell);

    std::vector<Entry> entries_;
    std::vector<int32_t> free_;
    std::vector<Cell> cells_;  // kCellsPerSide^2 ground cells, then the one for wide boxes
    std::vector<int32_t> occupied_;
    int32_t live_ = 0;
};

}  // namespace engine
