/*
 * Paints the city's tiles pixel by pixel on an in-memory Canvas and hands each finished picture to
 * a new Texture2D. Painting is layered: a base fill or weathering goes first, opaque rectangles
 * and panes cover it, and grain falls on whatever is already there, so the order of calls is part
 * of the picture. Irregular detail comes from Hash, with salts that are fixed or built from the
 * arguments, and nothing is stored between calls. Coordinates are written out for fixed canvas
 * sizes, with y growing upwards.
 */
#include "content/city/CityTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/render/Texture2D.h"

namespace Content {
namespace {

using engine::Color;

// Integer hash on unsigned wraparound, so the overflowing products are well defined and negative
// coordinates are accepted. Only the low 24 bits are kept, which a float holds exactly, giving a
// value from 0 to 1 with both ends possible.
float Hash(int32_t x, int32_t y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFFu) / float(0xFFFFFFu);
}

Color Mul(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color Mix(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }

// Pixels with (0, 0) at the bottom left, like the texture.
struct Canvas {
    int32_t w, h;
    std::vector<Color> px;
    Canvas(int32_t w_, int32_t h_, const Color& fill) : w(w_), h(h_), px(size_t(w_ * h_), fill) {}

    // Clamps rather than fails: a coordinate outside the canvas lands on the nearest edge pixel,
    // so a stray write repaints the border.
    Color& At(int32_t x, int32_t y) { return px[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))]; }
    // x1 and y1 are exclusive and the rect is clipped to the canvas: Rect(0, 40, 4, 108, c) fills
    // columns 0 to 3 and rows 40 to 107. An inverted or outside rect paints nothing.
    void Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Color& c) {
        for (int32_t y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int32_t x = std::max(0, x0); x < std::min(w, x1); ++x) At(x, y) = c;
    }
    // Brightness grain over everything.
    void Grain(float amount, uint32_t salt) {
        // The amount is the whole spread, centred on 1: 0.10 scales pixels by 0.95 to 1.05. It
        // multiplies what is already painted, so anything drawn later stays free of grain.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) At(x, y) = Mul(At(x, y), 1.0f + (Hash(x, y, salt) - 0.5f) * amount);
    }
    // Blotches at a coarser scale, for weathering.
    void Blotches(float amount, int32_t cell, uint32_t salt) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const float fx = float(x) / float(cell), fy = float(y) / float(cell);
                const int32_t ix = int32_t(fx), iy = int32_t(fy);
                const float tx = fx - float(ix), ty = fy - float(iy);
                // The lattice wraps at the canvas edge so that the pattern joins up when the
                // texture repeats: with w 128 and cell 16, column ix + 1 = 8 reads column 0 again.
                // For that, cell must divide w and h; if it exceeds either, the modulo divides by
                // zero.
                auto n = [&](int32_t a, int32_t b) { return Hash(a % (w / cell), b % (h / cell), salt); };
                const float v = (n(ix, iy) * (1 - tx) + n(ix + 1, iy) * tx) * (1 - ty) +
                                (n(ix, iy + 1) * (1 - tx) + n(ix + 1, iy + 1) * tx) * ty;
                At(x, y) = Mul(At(x, y), 1.0f + (v - 0.5f) * amount);
            }
    }
    // A glass pane: darker at the bottom, a pale sky reflection towards the top.
    void Glass(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const Color& base) {
        // Unlike Rect, these loops are not clipped, so the pane must lie on the canvas or At
        // smears it along the border.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const float t = float(y - y0) / float(std::max(1, y1 - y0));
                // Diagonal glint 6 pixels wide every 37, moving one pixel left for each two rows
                // up. It adds 0.08 to the blend, so the sky share stays below 0.43.
                const float streak = (x - x0 + (y - y0) / 2) % 37 < 6 ? 0.08f : 0.0f;
                At(x, y) = Mix(Mul(base, 0.75f), Color(0.72f, 0.80f, 0.88f), t * 0.35f + streak);
            }
    }
    std::shared_ptr<engine::Texture2D> Texture(const char* name) const {
        auto t = std::make_shared<engine::Texture2D>(w, h);
        t->SetPixels(px);
        t->SetName(name);
        t->SetFilterMode(engine::FilterMode::Trilinear);
        t->SetWrapMode(engine::TextureWrapMode::Repeat);
        t->Apply();
        return t;
    }
};

// Four everyday palettes, then the police blue and the hospital white.
constexpr std::array<Color, 6> kBrick{Color(0.56f, 0.27f, 0.20f), Color(0.42f, 0.24f, 0.18f),
                                      Color(0.68f, 0.40f, 0.26f), Color(0.70f, 0.62f, 0.47f),
                                      Color(0.30f, 0.36f, 0.52f), Color(0.90f, 0.89f, 0.86f)};
constexpr std::array<Color, 6> kConcrete{Color(0.74f, 0.73f, 0.70f), Color(0.72f, 0.67f, 0.58f),
                                         Color(0.60f, 0.64f, 0.68f), Color(0.50f, 0.51f, 0.52f),
                                         Color(0.30f, 0.38f, 0.58f), Color(0.92f, 0.92f, 0.90f)};
constexpr std::array<Color, 6> kGlass{Color(0.24f, 0.40f, 0.56f), Color(0.20f, 0.44f, 0.46f),
                                      Color(0.44f, 0.37f, 0.28f), Color(0.52f, 0.58f, 0.66f),
                                      Color(0.18f, 0.26f, 0.50f), Color(0.60f, 0.66f, 0.70f)};
constexpr std::array<Color, 6> kPlaster{Color(0.88f, 0.82f, 0.66f), Color(0.86f, 0.64f, 0.54f),
                                        Color(0.68f, 0.78f, 0.84f), Color(0.70f, 0.82f, 0.70f),
                                        Color(0.40f, 0.50f, 0.70f), Color(0.95f, 0.95f, 0.94f)};
// Clamp bound for indexing all four tables above; they must keep this length together, and entries
// 4 and 5 must stay in step with kPolicePalette and kHospitalPalette.
constexpr int32_t kAllPalettes = 6;

const Color kFrameWhite(0.90f, 0.90f, 0.88f);
const Color kDarkGlass(0.16f, 0.22f, 0.28f);
const Color kMetal(0.30f, 0.31f, 0.33f);

void PaintBrick(Canvas& c, const Color& wall, uint32_t salt) {
    const Color mortar = Mix(wall, Color(0.78f, 0.76f, 0.72f), 0.6f);
    for (int32_t y = 0; y < c.h; ++y)
        for (int32_t x = 0; x < c.w; ++x) {
            const int32_t row = y / 6;
            // Odd rows shift by half a brick: in row 0 the upright joints fall at x = 0, 16 and so
            // on, in row 1 at x = 8, 24. Dividing the same shifted x by 16 gives the brick number,
            // so a whole brick shares one tone between 0.88 and 1.12.
            const int32_t off = row % 2 ? 8 : 0;
            const bool joint = y % 6 == 0 || (x + off) % 16 == 0;
            const float tone = 0.88f + 0.24f * Hash((x + off) / 16, row, salt);
            c.At(x, y) = joint ? mortar : Mul(wall, tone);
        }
    // Window with a white frame, stone sill and lintel.
    c.Rect(30, 22, 98, 28, Color(0.80f, 0.78f, 0.72f));
    c.Rect(32, 110, 96, 116, Color(0.74f, 0.72f, 0.66f));
    c.Rect(34, 28, 94, 110, kFrameWhite);
    c.Glass(38, 32, 90, 106, kDarkGlass);
    c.Rect(62, 32, 66, 106, kFrameWhite);
    c.Rect(38, 74, 90, 78, kFrameWhite);
}

void PaintConcrete(Canvas& c, const Color& wall, uint32_t salt) {
    // Weathering goes on before the window so that only the wall is blotched; the closing grain
    // covers both and takes another salt to draw different hash values.
    c.Blotches(0.12f, 16, salt);
    // Ribbon window across the bay, with a slab line below.
    c.Rect(0, 34, 128, 38, Mul(wall, 0.82f));
    c.Rect(0, 40, 128, 108, kMetal);
    c.Glass(0, 43, 128, 105, Color(0.18f, 0.28f, 0.32f));
    // The edge posts are 4 pixels each and join into one of 8 where two bays meet.
    c.Rect(0, 40, 4, 108, kMetal);
    c.Rect(124, 40, 128, 108, kMetal);
    c.Rect(62, 43, 66, 105, kMetal);
    c.Grain(0.10f, salt + 1);
}

void PaintGlass(Canvas& c, const Color& tint, uint32_t salt) {
    // Covers the whole tile, so the canvas fill does not show in this style.
    c.Glass(0, 0, 128, 128, tint);
    // Spandrel over the slab, then mullions.
    c.Rect(0, 0, 128, 22, Mul(tint, 0.55f));
    c.Rect(0, 20, 128, 24, Color(0.62f, 0.64f, 0.66f));
    c.Rect(0, 0, 3, 128, Color(0.62f, 0.64f, 0.66f));
    c.Rect(125, 0, 128, 128, Color(0.62f, 0.64f, 0.66f));
    c.Rect(63, 24, 65, 128, Color(0.55f, 0.57f, 0.60f));
    c.Grain(0.05f, salt);
}

// Needs no wall colour because Facade has already filled the canvas with it.
void PaintPlaster(Canvas& c, uint32_t salt) {
    c.Blotches(0.10f, 32, salt);
    c.Grain(0.06f, salt + 1);
    // Fixed coordinates make this one draw per tile: the salt alone picks green or brown, so both
    // shutters match.
    const Color shutter = Hash(1, 2, salt) < 0.5f ? Color(0.26f, 0.42f, 0.30f) : Color(0.45f, 0.30f, 0.20f);
    c.Rect(34, 24, 94, 30, Color(0.82f, 0.80f, 0.76f));
    c.Rect(38, 30, 90, 104, kFrameWhite);
    c.Glass(42, 34, 86, 100, kDarkGlass);
    c.Rect(63, 34, 65, 100, kFrameWhite);
    for (int32_t x : {22, 90}) {
        c.Rect(x, 30, x + 16, 104, shutter);
        for (int32_t y = 34; y < 102; y += 5) c.Rect(x + 1, y, x + 15, y + 1, Mul(shutter, 0.7f));
    }
}

}  // namespace

engine::Color CityTextures::WallColor(FacadeStyle style, int32_t palette) {
    const size_t p = size_t(std::clamp(palette, 0, kAllPalettes - 1));
    switch (style) {
        case FacadeStyle::Brick: return kBrick[p];
        case FacadeStyle::Concrete: return kConcrete[p];
        // Gives a darker shade than the raw tint that Facade passes to PaintGlass.
        case FacadeStyle::Glass: return Mul(kGlass[p], 0.6f);
        case FacadeStyle::Plaster: return kPlaster[p];
    }
    return kConcrete[0];
}

std::shared_ptr<engine::Texture2D> CityTextures::Facade(FacadeStyle style, int32_t palette) {
    const size_t p = size_t(std::clamp(palette, 0, kAllPalettes - 1));
    // Steps of 16 leave room between styles: palettes use offsets 1 to 6 and the painters add at
    // most 1 more. p is clamped, so palette 9 yields the same tile as 5.
    const uint32_t salt = uint32_t(style) * 16u + uint32_t(p) + 1u;
    // The painters write coordinates for a 128 pixel tile, so kFacadeSize cannot change alone.
    Canvas c(kFacadeSize, kFacadeSize, WallColor(style, palette));
    switch (style) {
        case FacadeStyle::Brick: PaintBrick(c, kBrick[p], salt); break;
        case FacadeStyle::Concrete: PaintConcrete(c, kConcrete[p], salt); break;
        case FacadeStyle::Glass: PaintGlass(c, kGlass[p], salt); break;
        case FacadeStyle::Plaster: PaintPlaster(c, salt); break;
    }
    return c.Texture("Facade");
}

std::shared_ptr<engine::Texture2D> CityTextures::GroundFloor(GroundFloorKind kind) {
    const Color wall(0.36f, 0.34f, 0.33f);
    Canvas c(128, 128, wall);
    switch (kind) {
        case GroundFloorKind::Shops:
            // Sign band, striped awning, display window and a door.
            c.Rect(0, 104, 128, 128, Color(0.18f, 0.20f, 0.24f));
            c.Rect(10, 110, 118, 122, Color(0.92f, 0.86f, 0.55f));
            for (int32_t x = 0; x < 128; ++x)
                c.Rect(x, 92, x + 1, 104, (x / 12) % 2 ? Color(0.85f, 0.85f, 0.82f) : Color(0.72f, 0.16f, 0.14f));
            c.Rect(6, 8, 122, 90, Color(0.12f, 0.12f, 0.13f));
            c.Glass(10, 12, 84, 88, Color(0.40f, 0.46f, 0.50f));
            c.Glass(90, 8, 118, 86, Color(0.30f, 0.34f, 0.38f));
            c.Rect(0, 0, 128, 8, Color(0.55f, 0.54f, 0.52f));
            break;
        case GroundFloorKind::Lobby:
            c.Rect(0, 0, 128, 128, Color(0.55f, 0.56f, 0.58f));
            c.Glass(6, 4, 122, 112, Color(0.30f, 0.38f, 0.46f));
            for (int32_t x : {6, 44, 82, 120}) c.Rect(x, 4, x + 3, 112, kMetal);
            c.Rect(6, 80, 122, 83, kMetal);
            c.Rect(0, 112, 128, 128, Color(0.70f, 0.70f, 0.70f));
            break;
        case GroundFloorKind::Plain:
            c.Blotches(0.15f, 16, 7);
            c.Rect(0, 0, 128, 10, Color(0.45f, 0.44f, 0.42f));
            c.Rect(36, 56, 92, 104, kFrameWhite);
            c.Glass(40, 60, 88, 100, kDarkGlass);
            break;
        case GroundFloorKind::GarageDoors:
            c.Rect(0, 0, 128, 128, Color(0.62f, 0.60f, 0.56f));
            c.Rect(6, 0, 122, 100, Color(0.25f, 0.25f, 0.26f));
            // Slats 4 high on a step of 6 let 2 rows of the dark door show between them as
            // grooves; the last slat starts at 92.
            for (int32_t y = 2; y < 98; y += 6) c.Rect(8, y, 120, y + 4, Color(0.58f, 0.60f, 0.62f));
            c.Rect(0, 104, 128, 120, Color(0.90f, 0.55f, 0.10f));
            break;
    }
    // Runs after the switch so that every kind gets grain over its finished front, with the kind
    // shifting the salt.
    c.Grain(0.06f, 11u + uint32_t(kind));
    return c.Texture("GroundFloor");
}

std::shared_ptr<engine::Texture2D> CityTextures::Surface(SurfaceTexture kind) {
    const uint32_t salt = 101u + uint32_t(kind);
    switch (kind) {
        // Each case has its own braces because a jump to a later label may not pass the
        // initialisation of a Canvas in the same scope.
        case SurfaceTexture::Asphalt: {
            Canvas c(128, 128, Color(0.26f, 0.26f, 0.28f));
            c.Blotches(0.18f, 16, salt);
            c.Grain(0.35f, salt + 1);
            return c.Texture("Asphalt");
        }
        case SurfaceTexture::Sidewalk: {
            Canvas c(128, 128, Color(0.66f, 0.65f, 0.62f));
            c.Blotches(0.08f, 32, salt);
            // Joints sit on the low edge of each 32 pixel slab, so none is drawn at 128; the next
            // repeat supplies it.
            for (int32_t k = 0; k < 128; k += 32) {
                c.Rect(k, 0, k + 2, 128, Color(0.50f, 0.49f, 0.47f));
                c.Rect(0, k, 128, k + 2, Color(0.50f, 0.49f, 0.47f));
            }
            c.Grain(0.10f, salt + 1);
            return c.Texture("Sidewalk");
        }
        case SurfaceTexture::Kerb: {
            Canvas c(64, 64, Color(0.76f, 0.75f, 0.72f));
            for (int32_t x = 0; x < 64; x += 32) c.Rect(x, 0, x + 1, 64, Color(0.55f, 0.55f, 0.53f));
            c.Grain(0.08f, salt);
            return c.Texture("Kerb");
        }
        case SurfaceTexture::Paving: {
            Canvas c(128, 128, Color(0.60f, 0.42f, 0.34f));
            for (int32_t y = 0; y < 128; ++y)
                for (int32_t x = 0; x < 128; ++x) {
                    // A tile has 16 rows, an even count, so the half-brick alternation carries on
                    // when the texture repeats upwards.
                    const int32_t row = y / 8, off = row % 2 ? 8 : 0;
                    const bool joint = y % 8 == 0 || (x + off) % 16 == 0;
                    c.At(x, y) = joint ? Color(0.44f, 0.40f, 0.36f)
                                       : Mul(Color(0.60f, 0.42f, 0.34f), 0.85f + 0.3f * Hash((x + off) / 16, row, salt));
                }
            return c.Texture("Paving");
        }
        case SurfaceTexture::PlazaStone: {
            Canvas c(128, 128, Color(0.78f, 0.76f, 0.70f));
            c.Rect(0, 0, 64, 64, Color(0.70f, 0.68f, 0.62f));
            c.Rect(64, 64, 128, 128, Color(0.70f, 0.68f, 0.62f));
            for (int32_t k = 0; k < 128; k += 64) {
                c.Rect(k, 0, k + 2, 128, Color(0.52f, 0.50f, 0.46f));
                c.Rect(0, k, 128, k + 2, Color(0.52f, 0.50f, 0.46f));
            }
            c.Grain(0.08f, salt);
            return c.Texture("PlazaStone");
        }
        case SurfaceTexture::Grass: {
            Canvas c(128, 128, Color(0.30f, 0.50f, 0.22f));
            c.Blotches(0.30f, 16, salt);
            c.Grain(0.30f, salt + 1);
            return c.Texture("Grass");
        }
        case SurfaceTexture::Path: {
            Canvas c(64, 64, Color(0.72f, 0.64f, 0.48f));
            c.Grain(0.25f, salt);
            return c.Texture("Path");
        }
        case SurfaceTexture::Gravel: {
            Canvas c(64, 64, Color(0.50f, 0.50f, 0.49f));
            c.Grain(0.45f, salt);
            return c.Texture("Gravel");
        }
        case SurfaceTexture::Concrete: {
            Canvas c(128, 128, Color(0.64f, 0.63f, 0.60f));
            c.Blotches(0.14f, 16, salt);
            c.Rect(0, 0, 128, 2, Color(0.45f, 0.45f, 0.44f));
            c.Rect(0, 0, 2, 128, Color(0.45f, 0.45f, 0.44f));
            c.Grain(0.12f, salt + 1);
            return c.Texture("Concrete");
        }
        case SurfaceTexture::Planks: {
            Canvas c(128, 128, Color(0.48f, 0.34f, 0.22f));
            for (int32_t y = 0; y < 128; ++y)
                for (int32_t x = 0; x < 128; ++x) {
                    const int32_t plank = x / 16;
                    const bool gap = x % 16 == 0;
                    // Adding plank * 37 staggers the board ends: plank 0 changes tone at y = 64,
                    // plank 1 at y = 27 and 91.
                    const float tone = 0.8f + 0.35f * Hash(plank, (y + plank * 37) / 64, salt);
                    c.At(x, y) = gap ? Color(0.20f, 0.14f, 0.10f) : Mul(Color(0.48f, 0.34f, 0.22f), tone);
                }
            c.Grain(0.12f, salt + 1);
            return c.Texture("Planks");
        }
        case SurfaceTexture::Water: {
            Canvas c(128, 128, Color(0.12f, 0.32f, 0.42f));
            for (int32_t y = 0; y < 128; ++y)
                for (int32_t x = 0; x < 128; ++x) {
                    // The factors give nearly whole waves per tile, since 128 * 0.098 is about 4
                    // pi and 128 * 0.147 about 6 pi, so opposite edges almost meet when repeated.
                    // Squaring w below narrows the bright crests.
                    const float w = std::sin(float(x) * 0.098f + std::sin(float(y) * 0.147f) * 2.0f) * 0.5f + 0.5f;
                    c.At(x, y) = Mix(Color(0.10f, 0.28f, 0.38f), Color(0.22f, 0.46f, 0.56f), w * w * 0.6f);
                }
            c.Grain(0.06f, salt);
            return c.Texture("Water");
        }
        case SurfaceTexture::Helipad: {
            Canvas c(128, 128, Color(0.40f, 0.41f, 0.42f));
            for (int32_t y = 0; y < 128; ++y)
                for (int32_t x = 0; x < 128; ++x) {
                    const float r = std::hypot(float(x) - 63.5f, float(y) - 63.5f);
                    if (r > 50 && r < 58) c.At(x, y) = Color(0.95f, 0.80f, 0.15f);
                }
            c.Rect(40, 34, 50, 94, Color(0.95f, 0.95f, 0.95f));
            c.Rect(78, 34, 88, 94, Color(0.95f, 0.95f, 0.95f));
            c.Rect(50, 59, 78, 69, Color(0.95f, 0.95f, 0.95f));
            c.Grain(0.06f, salt);
            return c.Texture("Helipad");
        }
        case SurfaceTexture::Ribbed: {
            Canvas c(64, 64, Color(0.85f, 0.85f, 0.85f));
            for (int32_t x = 0; x < 64; ++x)
                if (x % 8 < 3) c.Rect(x, 0, x + 1, 64, Color(0.65f, 0.65f, 0.65f));
            c.Grain(0.08f, salt);
            return c.Texture("Ribbed");
        }
        case SurfaceTexture::MetroSign: {
            Canvas c(64, 64, Color(0.10f, 0.45f, 0.25f));
            // A white "M".
            c.Rect(14, 12, 22, 52, Color::White());
            c.Rect(42, 12, 50, 52, Color::White());
            // Each step goes one pixel inwards and two down; the strokes are 4 tall, so successive
            // steps overlap by two rows and leave no gaps.
            for (int32_t k = 0; k < 14; ++k) {
                c.Rect(22 + k, 48 - k * 2, 24 + k, 52 - k * 2, Color::White());
                c.Rect(40 - k, 48 - k * 2, 42 - k, 52 - k * 2, Color::White());
            }
            return c.Texture("MetroSign");
        }
    }
    // Every case above returns, so this serves only values outside the enum.
    return engine::Texture2D::White();
}

}  // namespace Content
