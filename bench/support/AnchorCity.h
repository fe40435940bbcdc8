// The anchors' shared city, copied from the raw-library benchmarks so that an engine bench
// and the raw code beside it build exactly the same scene from the same seeds: a 1 km city
// of 2,000 buildings, the ground less their footprints as a triangle mesh, street points.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace anchors {

// Hard check that survives -DNDEBUG: a benchmark whose scene is wrong must not
// report a number.
#define ANCHOR_CHECK(cond, ...)                                              \
  do {                                                                       \
    if (!(cond)) {                                                           \
      std::fprintf(stderr, "CHECK FAILED %s:%d: %s: ", __FILE__, __LINE__,   \
                   #cond);                                                   \
      std::fprintf(stderr, __VA_ARGS__);                                     \
      std::fprintf(stderr, "\n");                                            \
      std::exit(2);                                                          \
    }                                                                        \
  } while (0)

// splitmix64: portable, so the scene does not depend on the standard
// library's distribution implementations.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  float range(float a, float b) { return a + float(uni()) * (b - a); }
  int irange(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }  // inclusive
};

// City: 1 km x 1 km (x,z in [-500,500], y up, ground top at y=0), 50 x 50 lots
// of 20 m. The central 10 x 10 lots (x,z in [-100,100]) are an empty plaza;
// 400 further lots are empty parks; the other 2,000 lots hold one building
// each: footprint 10-13 m per side, >= 3.5 m from its lot edge, so streets
// between buildings are >= 7 m wide. Height 10-60 m.
constexpr float kHalf = 500.f;
constexpr int kLots = 50;
constexpr float kLot = 20.f;
constexpr int kBuildings = 2000;
constexpr float kPlazaHalf = 100.f;

struct Building {
  float cx, cz, hx, hz, height;
};

struct City {
  std::vector<Building> buildings;
  std::vector<int> lotToBuilding;  // kLots*kLots, -1 for empty

  static int lotIndex(float v) {
    int i = int(std::floor((v + kHalf) / kLot));
    return i < 0 ? 0 : (i >= kLots ? kLots - 1 : i);
  }
  // True if (x,z) lies inside a footprint grown by `margin` (margin <= 3.5).
  bool insideFootprint(float x, float z, float margin) const {
    int b = lotToBuilding[lotIndex(z) * kLots + lotIndex(x)];
    if (b < 0) return false;
    const Building& B = buildings[b];
    return std::fabs(x - B.cx) < B.hx + margin && std::fabs(z - B.cz) < B.hz + margin;
  }
  bool inPlaza(float x, float z, float margin = 0.f) const {
    return std::fabs(x) < kPlazaHalf + margin && std::fabs(z) < kPlazaHalf + margin;
  }
};

inline City makeCity(uint64_t seed = 20240601) {
  Rng rng(seed);
  City c;
  c.lotToBuilding.assign(kLots * kLots, -1);
  std::vector<int> candidates;
  for (int j = 0; j < kLots; ++j)
    for (int i = 0; i < kLots; ++i)
      if (!(i >= 20 && i < 30 && j >= 20 && j < 30)) candidates.push_back(j * kLots + i);
  // Fisher-Yates, keep the first 2000 as built lots.
  for (int k = int(candidates.size()) - 1; k > 0; --k) {
    int r = int(rng.next() % uint64_t(k + 1));
    std::swap(candidates[k], candidates[r]);
  }
  candidates.resize(kBuildings);
  std::vector<char> built(kLots * kLots, 0);
  for (int l : candidates) built[l] = 1;
  for (int l = 0; l < kLots * kLots; ++l) {
    if (!built[l]) continue;
    int i = l % kLots, j = l / kLots;
    float lx = -kHalf + kLot * (i + 0.5f), lz = -kHalf + kLot * (j + 0.5f);
    Building b;
    b.hx = rng.range(5.f, 6.5f);
    b.hz = rng.range(5.f, 6.5f);
    float ox = 6.5f - b.hx, oz = 6.5f - b.hz;
    b.cx = lx + rng.range(-ox, ox);
    b.cz = lz + rng.range(-oz, oz);
    b.height = rng.range(10.f, 60.f);
    c.lotToBuilding[l] = int(c.buildings.size());
    c.buildings.push_back(b);
  }
  ANCHOR_CHECK(c.buildings.size() == kBuildings, "built %zu", c.buildings.size());
  return c;
}

// Random point on open ground (not within `margin` of a footprint), inside
// [-lim,lim]^2, optionally outside the plaza.
inline void randomStreetPoint(const City& c, Rng& rng, float lim, float margin, bool avoidPlaza,
                              float& x, float& z) {
  for (;;) {
    x = rng.range(-lim, lim);
    z = rng.range(-lim, lim);
    if (c.insideFootprint(x, z, margin)) continue;
    if (avoidPlaza && c.inPlaza(x, z, 5.f)) continue;
    return;
  }
}

// "Ground minus building footprints" as a triangle mesh (y = 0, normals up):
// an empty lot is one rectangle, a built lot is the four rectangles around its
// footprint.
struct Mesh {
  std::vector<float> verts;  // xyz
  std::vector<int> tris;
};

inline Mesh makeGroundMesh(const City& c) {
  Mesh m;
  auto rect = [&](float x0, float z0, float x1, float z1) {
    if (x1 - x0 < 1e-4f || z1 - z0 < 1e-4f) return;
    int b = int(m.verts.size() / 3);
    const float v[12] = {x0, 0, z0, x0, 0, z1, x1, 0, z1, x1, 0, z0};
    m.verts.insert(m.verts.end(), v, v + 12);
    const int t[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    m.tris.insert(m.tris.end(), t, t + 6);
  };
  for (int j = 0; j < kLots; ++j)
    for (int i = 0; i < kLots; ++i) {
      float x0 = -kHalf + kLot * i, x1 = x0 + kLot, z0 = -kHalf + kLot * j, z1 = z0 + kLot;
      int bi = c.lotToBuilding[j * kLots + i];
      if (bi < 0) {
        rect(x0, z0, x1, z1);
        continue;
      }
      const Building& B = c.buildings[bi];
      float bx0 = B.cx - B.hx, bx1 = B.cx + B.hx, bz0 = B.cz - B.hz, bz1 = B.cz + B.hz;
      rect(x0, z0, x1, bz0);
      rect(x0, bz1, x1, z1);
      rect(x0, bz0, bx0, bz1);
      rect(bx1, bz0, x1, bz1);
    }
  return m;
}

}  // namespace anchors
