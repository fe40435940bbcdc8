/*
 * Files boxes into ground cells and keeps each cell's member list, union box and layer bits ready
 * for Query. Insert, Update and Remove go through Link and Unlink, which only mark a cell dirty.
 * Refit does the costly union later, when the cell is next read. occupied_ lists the cells with
 * members, so a query skips empty ones; a visitor must therefore not add, move or remove entries.
 */
#include "engine/render/RendererGrid.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int32_t kGroundCells = RendererGrid::kCellsPerSide * RendererGrid::kCellsPerSide;

int32_t Axis(float v) {
    // The offset puts the origin in the middle: v = 0 gives 64, v = -40 gives -2 + 64 = 62. Far
    // values clamp to 0 or 127 before the cast, since converting an out-of-range float to an
    // integer is undefined.
    const float f = std::floor(v / RendererGrid::kCellSize) + float(RendererGrid::kCellsPerSide / 2);
    if (!(f >= 0)) return 0;  // also NaN
    return int32_t(std::min(f, float(RendererGrid::kCellsPerSide - 1)));
}
}  // namespace

// 128 * 128 + 1 = 16385 cells. A cell is listed in occupied_ at most once, so this reserve means
// Link never reallocates it.
RendererGrid::RendererGrid() : cells_(size_t(kGroundCells) + 1) { occupied_.reserve(cells_.size()); }

void RendererGrid::Reserve(size_t entries) {
    entries_.reserve(entries);
    free_.reserve(entries);
}

int32_t RendererGrid::CellOf(const Bounds& b) {
    // Extents are half sizes, so a ground cell takes half sizes up to 32 in x and z; height is not
    // tested. The negated tests also send NaN and negative extents to the wide cell.
    if (b.extents.x > kCellSize || b.extents.z > kCellSize || !(b.extents.x >= 0) || !(b.extents.z >= 0))
        return kWideCell;
    return Axis(b.center.z) * kCellsPerSide + Axis(b.center.x);
}

int32_t RendererGrid::Insert(const Bounds& bounds, int32_t layer) {
    int32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int32_t(entries_.size());
        entries_.emplace_back();
    }
    // Taken only after emplace_back, which can move the entries. The mask below keeps the layer
    // within 0..31 for the shifts: 33 becomes 1.
    Entry& e = entries_[size_t(id)];
    e.bounds = bounds;
    e.layer = layer & 31;
    Link(id, CellOf(bounds));
    ++live_;
    return id;
}

void RendererGrid::Update(int32_t id, const Bounds& bounds, int32_t layer) {
    Entry& e = entries_[size_t(id)];
    e.bounds = bounds;
    e.layer = layer & 31;
    const int32_t cell = CellOf(bounds);
    // Small moves usually stay in the cell, so the links are left alone and only the union is
    // redone. The id must be live.
    if (cell == e.cell) {
        cells_[size_t(cell)].dirty = true;
        return;
    }
    Unlink(id);
    Link(id, cell);
}

void RendererGrid::Remove(int32_t id) {
    // A freed entry has cell -1, so removing it twice does nothing; otherwise its id would enter
    // free_ twice and go to two entries.
    if (id < 0 || size_t(id) >= entries_.size() || entries_[size_t(id)].cell < 0) return;
    Unlink(id);
    free_.push_back(id);
    --live_;
}

void RendererGrid::Link(int32_t id, int32_t cell) {
    Entry& e = entries_[size_t(id)];
    Cell& c = cells_[size_t(cell)];
    e.cell = cell;
    e.prev = -1;
    e.next = c.head;
    if (c.head >= 0) entries_[size_t(c.head)].prev = id;
    c.head = id;
    if (c.count++ == 0) {
        c.occupiedAt = int32_t(occupied_.size());
        occupied_.push_back(cell);
    }
    c.dirty = true;
}

void RendererGrid::Unlink(int32_t id) {
    Entry& e = entries_[size_t(id)];
    Cell& c = cells_[size_t(e.cell)];
    if (e.prev >= 0) entries_[size_t(e.prev)].next = e.next;
    else c.head = e.next;
    if (e.next >= 0) entries_[size_t(e.next)].prev = e.prev;
    if (--c.count == 0) {
        // Swap-remove: emptying cell 5 in {5, 9, 7} leaves {7, 9} and gives cell 7 position 0. If
        // the emptied cell is itself last, the -1 written afterwards still wins.
        const int32_t last = occupied_.back();
        occupied_[size_t(c.occupiedAt)] = last;
        cells_[size_t(last)].occupiedAt = c.occupiedAt;
        occupied_.pop_back();
        c.occupiedAt = -1;
    }
    c.dirty = true;
    e.cell = e.prev = e.next = -1;
}

void RendererGrid::Refit(Cell& cell) {
    Vector3 lo, hi;
    uint32_t layers = 0;
    bool any = false;
    for (int32_t id = cell.head; id >= 0; id = entries_[size_t(id)].next) {
        const Entry& e = entries_[size_t(id)];
        const Vector3 a = e.bounds.Min(), b = e.bounds.Max();
        lo = any ? Vector3::Min(lo, a) : a;
        hi = any ? Vector3::Max(hi, b) : b;
        layers |= 1u << e.layer;
        any = true;
    }
    cell.layers = layers;
    cell.dirty = false;
    // An emptied cell keeps its old box, but its layer bits are 0.
    if (!any) return;
    cell.box.SetMinMax(lo, hi);
    // A little slack, so that rounding in the centre/extents form never makes the cell's
    // box smaller than a member's.
    const Vector3 c = cell.box.center;
    // The slack grows with the coordinates because float rounding does: centre (1000, 0, 1000)
    // with extents of 16 gives 0.01 + 0.00001 * 2048, about 0.03.
    const float slack = 0.01f + 1e-5f * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + cell.box.extents.x +
                                         cell.box.extents.y + cell.box.extents.z);
    cell.box.extents = cell.box.extents + Vector3::One() * slack;
}

}  // namespace engine
