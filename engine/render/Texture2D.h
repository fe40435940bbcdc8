#pragma once
// An image with CPU pixels, rows from the bottom (pixel (0, 0) is the bottom-left), uploaded
// to the GPU on Apply. Loading a missing image logs an error and gives a magenta/black checker.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/resources/ImageData.h"

namespace engine {

enum class TextureFormat : uint8_t { RGBA32, RGB24, Alpha8 };

class Texture2D final : public Texture {
public:
    Texture2D(int32_t width, int32_t height, TextureFormat format = TextureFormat::RGBA32);
    Texture2D(const Texture2D& o);

    // From an image resource (Resources::LoadImage); never null.
    static std::shared_ptr<Texture2D> Load(std::string_view resourceName);
    // From decoded pixels (rows from the top, as image files store them).
    static std::shared_ptr<Texture2D> FromImage(const ImageData& image);
    // The 8x8-cell magenta/black checker shown for missing images.
    static std::shared_ptr<Texture2D> Placeholder(int32_t size = 64);
    static std::shared_ptr<Texture2D> White();

    TextureFormat Format() const { return format_; }
    bool IsPlaceholder() const { return placeholder_; }

    Color GetPixel(int32_t x, int32_t y) const;  // clamped to the edges
    // Bilinear sample at normalised coordinates (0..1, clamped).
    Color GetPixelBilinear(float u, float v) const;
    // Row by row from the bottom-left of the block; a block outside the image logs an error.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight) const;
    std::vector<Color> GetPixels(const Rect& rect) const;
    std::span<const Color32> GetPixels32() const { return pixels_; }

    void SetPixel(int32_t x, int32_t y, const Color& c);
    void SetPixels(std::span<const Color> colors);
    // colors.size() must be blockWidth * blockHeight.
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, std::span<const Color> colors);
    void SetPixels32(std::span<const Color32> colors);
    void Fill(const Color& c);
    // Resizes and clears to transparent black.
    void Resize(int32_t width, int32_t height);

    // Sends the pixel changes to the GPU at the next draw.
    void Apply();
    // Pixel changes since the last Apply (they do not show until Apply).
    bool HasPendingChanges() const { return dirty_; }

    // PNG bytes of the pixels (top row first in the file).
    std::vector<uint8_t> EncodeToPNG() const;
    // Reads a block of the active render target (or the screen) into this texture at (destX, destY).
    void ReadPixels(const Rect& source, int32_t destX, int32_t destY);

private:
    TextureFormat format_;
    std::vector<Color32> pixels_;
    bool dirty_ = false;
    bool placeholder_ = false;
};

}  // namespace engine
