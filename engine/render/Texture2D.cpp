/*
 * Keeps an image in memory as 8-bit RGBA and offers loading, sampling, editing, PNG export and
 * reading back from the renderer. Rows are stored from the bottom up, so each exchange with
 * top-down image data flips them. Edits change pixels_ and set dirty_, but the version rises only
 * in Apply, which must follow a batch of edits for the change to be announced. Loading problems
 * give a placeholder image instead of null.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

#include "engine/platform/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
// Keeps both dimensions at 1 or more, which the clamping in GetPixel relies on.
int32_t ClampSize(int32_t v, const char* what) {
    if (v >= 1) return v;
    Log::Errorf("Texture2D: {} {} is below 1; using 1", what, v);
    return 1;
}

// Callback for the PNG writer; context is the output vector, and each call appends, so data may
// arrive in several chunks.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

// Pixels start fully transparent black. They are held as Color32 whatever the format says.
Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format) : Texture(Kind::Texture2D), format_(format) {
    width_ = ClampSize(width, "width");
    height_ = ClampSize(height, "height");
    pixels_.assign(size_t(width_) * size_t(height_), Color32(0, 0, 0, 0));
}

// Pixels are duplicated, so editing the copy leaves the source untouched.
Texture2D::Texture2D(const Texture2D& o)
    : Texture(o), format_(o.format_), pixels_(o.pixels_), dirty_(o.dirty_), placeholder_(o.placeholder_) {}

std::shared_ptr<Texture2D> Texture2D::Placeholder(int32_t size) {
    // At least 8, so that the cell size below is never 0 and cannot cause a division by zero.
    size = std::max(size, 8);
    auto t = std::make_shared<Texture2D>(size, size);
    const int32_t cell = size / 8;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // With size 64 a cell is 8 pixels: (0, 0) gives 0 + 0 and is magenta, (8, 0) gives 1 +
            // 0 and is black.
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            t->pixels_[size_t(y) * size + x] = magenta ? Color32(255, 0, 255, 255) : Color32(0, 0, 0, 255);
        }
    t->placeholder_ = true;
    t->filter_ = FilterMode::Point;
    t->SetName("Placeholder");
    return t;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->Fill(Color::White());
    t->Apply();
    t->SetName("White");
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const ImageData& image) {
    // The dimensions are checked first, so negative values never reach the unsigned size product.
    // A buffer larger than needed is accepted.
    if (image.width < 1 || image.height < 1 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() < size_t(image.width) * image.height * image.channels) {
        Log::Error("Texture2D: the image data is empty or malformed; using the placeholder");
        return Placeholder();
    }
    const TextureFormat format =
        image.channels == 4 ? TextureFormat::RGBA32 : image.channels == 1 ? TextureFormat::Alpha8 : TextureFormat::RGB24;
    auto t = std::make_shared<Texture2D>(image.width, image.height, format);
    const int32_t ch = image.channels;
    for (int32_t row = 0; row < image.height; ++row) {
        const uint8_t* src = image.pixels.data() + size_t(row) * image.width * ch;
        Color32* dst = t->pixels_.data() + size_t(image.height - 1 - row) * image.width;  // flip: rows from the bottom
        for (int32_t x = 0; x < image.width; ++x, src += ch) {
            switch (ch) {
                // A single channel is treated as coverage: white with the byte as alpha.
                case 1: dst[x] = Color32(255, 255, 255, src[0]); break;
                // Two channels are grey and alpha, with the grey repeated in red, green and blue.
                case 2: dst[x] = Color32(src[0], src[0], src[0], src[1]); break;
                case 3: dst[x] = Color32(src[0], src[1], src[2], 255); break;
                default: dst[x] = Color32(src[0], src[1], src[2], src[3]); break;
            }
        }
    }
    t->Apply();
    return t;
}

// The result is non-null in every case and carries the requested name, even on the placeholder.
std::shared_ptr<Texture2D> Texture2D::Load(std::string_view resourceName) {
    std::optional<ImageData> image = Resources::Exists(resourceName) ? Resources::LoadImage(resourceName) : std::nullopt;
    if (!image) {
        Log::Errorf("Texture2D: image '{}' could not be loaded; showing the placeholder", resourceName);
        auto t = Placeholder();
        t->SetName(std::string(resourceName));
        t->Apply();
        return t;
    }
    auto t = FromImage(*image);
    t->SetName(std::string(resourceName));
    return t;
}

// Coordinates outside the image read the nearest edge pixel. GetPixelBilinear depends on this for
// neighbours beyond the border.
Color Texture2D::GetPixel(int32_t x, int32_t y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * width_ + x];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres lie at half positions, hence the -0.5. With width 4, u = 0.5 gives fx = 1.5,
    // an even mix of texels 1 and 2; u = 0 gives -0.5, where both neighbours clamp to texel 0.
    const float fx = std::clamp(u, 0.0f, 1.0f) * width_ - 0.5f;
    const float fy = std::clamp(v, 0.0f, 1.0f) * height_ - 0.5f;
    const int32_t x0 = int32_t(std::floor(fx)), y0 = int32_t(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const Color a = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color b = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

// A block that does not fit entirely is refused with an empty result, not clipped. Colours come
// out row by row, bottom row first.
std::vector<Color> Texture2D::GetPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
        Log::Errorf("Texture2D::GetPixels: block ({}, {}, {}, {}) is outside the {}x{} texture", x, y, w, h, width_,
                    height_);
        return {};
    }
    std::vector<Color> out;
    out.reserve(size_t(w) * h);
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t col = x; col < x + w; ++col) out.push_back(pixels_[size_t(row) * width_ + col]);
    return out;
}

std::vector<Color> Texture2D::GetPixels(const Rect& r) const {
    // Fractions are cut off toward zero, not rounded.
    return GetPixels(int32_t(r.x), int32_t(r.y), int32_t(r.width), int32_t(r.height));
}

void Texture2D::SetPixel(int32_t x, int32_t y, const Color& c) {
    // Writes outside the image are dropped silently, unlike reads, which clamp.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[size_t(y) * width_ + x] = Color32(c);
    dirty_ = true;
}

void Texture2D::SetPixels(std::span<const Color> colors) { SetPixels(0, 0, width_, height_, colors); }

// All or nothing: a block out of range or a wrong colour count leaves the pixels unchanged.
// Colours are expected in the order GetPixels returns them.
void Texture2D::SetPixels(int32_t x, int32_t y, int32_t w, int32_t h, std::span<const Color> colors) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
        Log::Errorf("Texture2D::SetPixels: block ({}, {}, {}, {}) is outside the {}x{} texture", x, y, w, h, width_,
                    height_);
        return;
    }
    if (colors.size() != size_t(w) * size_t(h)) {
        Log::Errorf("Texture2D::SetPixels: {} colours for a {}x{} block", colors.size(), w, h);
        return;
    }
    size_t i = 0;
    for (int32_t row = y; row < y + h; ++row)
        for (int32_t col = x; col < x + w; ++col) pixels_[size_t(row) * width_ + col] = Color32(colors[i++]);
    dirty_ = true;
}

// Replaces the whole image, so the count must match exactly.
void Texture2D::SetPixels32(std::span<const Color32> colors) {
    if (colors.size() != pixels_.size()) {
        Log::Errorf("Texture2D::SetPixels32: {} colours for {} pixels", colors.size(), pixels_.size());
        return;
    }
    std::copy(colors.begin(), colors.end(), pixels_.begin());
    dirty_ = true;
}

void Texture2D::Fill(const Color& c) {
    std::fill(pixels_.begin(), pixels_.end(), Color32(c));
    dirty_ = true;
}

// The old content is discarded, not scaled, and the format is kept.
void Texture2D::Resize(int32_t width, int32_t height) {
    width_ = ClampSize(width, "width");
    height_ = ClampSize(height, "height");
    pixels_.assign(size_t(width_) * height_, Color32(0, 0, 0, 0));
    dirty_ = true;
}

// Raising the version is what tells users of the GPU copy that the pixels changed.
void Texture2D::Apply() {
    dirty_ = false;
    ++version_;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
    for (int32_t row = 0; row < height_; ++row) {
        // PNG rows run from the top, so output row 0 takes the last stored row.
        const Color32* src = pixels_.data() + size_t(height_ - 1 - row) * width_;
        uint8_t* dst = rgba.data() + size_t(row) * width_ * 4;
        for (int32_t x = 0; x < width_; ++x) {
            dst[x * 4 + 0] = src[x].r;
            dst[x * 4 + 1] = src[x].g;
            dst[x * 4 + 2] = src[x].b;
            dst[x * 4 + 3] = src[x].a;
        }
    }
    std::vector<uint8_t> out;
    // The last argument is the byte length of a row. If encoding fails the callback is not called
    // and the result is empty.
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, rgba.data(), width_ * 4);
    return out;
}

// Copies a rectangle of the active render target into this texture, with its lower-left corner at
// (destX, destY). Apply is still needed afterwards.
void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY) {
    RenderModule* module = RenderModule::Current();
    if (!module) {
        Log::Error("Texture2D::ReadPixels: no render module");
        return;
    }
    ImageData image;
    const int32_t sx = int32_t(source.x), sy = int32_t(source.y), sw = int32_t(source.width), sh = int32_t(source.height);
    // A failed read leaves the pixels and dirty_ as they were.
    if (!module->GetRenderer().ReadPixels(RenderTexture::Active(), sx, sy, sw, sh, image)) return;
    // image rows run from the top; this texture's rows from the bottom.
    for (int32_t row = 0; row < image.height; ++row)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixels.data() + (size_t(row) * image.width + x) * 4;
            // With destY 10 and a 3-row image, row 0 lands on y 12 and row 2 on y 10.
            const int32_t tx = destX + x, ty = destY + (image.height - 1 - row);
            // Pixels falling outside this texture are clipped one by one, so a partly overlapping
            // copy still works.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            pixels_[size_t(ty) * width_ + tx] = Color32(p[0], p[1], p[2], p[3]);
        }
    dirty_ = true;
}

}  // namespace engine
