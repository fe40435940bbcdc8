/*
 * Holds at most one screenshot request and supplies the steps to fulfil it. CaptureScreenshot only
 * stores the request; the end of the frame takes it with TakePending, and pixels from
 * ReadScreenPixels can go to WritePng. Failures come back as an empty optional or false.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/input/Screen.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
std::optional<ScreenCapture::Request>& Pending() {
    static std::optional<ScreenCapture::Request> r;
    return r;
}
}  // namespace

void ScreenCapture::CaptureScreenshot(std::string path, int32_t superSize) {
    if (path.empty()) {
        Log::Error("ScreenCapture: empty path; no screenshot");
        return;
    }
    // A second request before the first is taken replaces it. The scale is held to 1..8, so 0
    // becomes 1 and 20 becomes 8.
    Pending() = Request{std::move(path), std::clamp(superSize, 1, 8)};
}

bool ScreenCapture::HasPendingCapture() { return Pending().has_value(); }

std::optional<ScreenCapture::Request> ScreenCapture::TakePending() {
    auto r = std::move(Pending());
    // Moving from an optional leaves it engaged, so without this reset HasPendingCapture would
    // stay true and the request would be taken again.
    Pending().reset();
    return r;
}

std::optional<ImageData> ScreenCapture::ReadScreenPixels() {
    RenderModule* m = RenderModule::Current();
    if (!m) {
        Log::Error("ScreenCapture: no render module");
        return std::nullopt;
    }
    ImageData image;
    if (!m->GetRenderer().ReadPixels(nullptr, 0, 0, Screen::Width(), Screen::Height(), image)) return std::nullopt;
    return image;
}

bool ScreenCapture::WritePng(const std::string& path, const ImageData& image) {
    // The PNG writer trusts the sizes it is given, so a short buffer would be read past its end.
    // 1920 x 1080 with 4 channels needs 8294400 elements; the size_t cast keeps that product from
    // overflowing int.
    if (image.width <= 0 || image.height <= 0 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() < size_t(image.width) * image.height * image.channels) {
        Log::Errorf("ScreenCapture: no image to write to '{}'", path);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code overload does not throw for a file system error; a folder that could not be
    // made shows up as a failed write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                        image.width * image.channels)) {
        Log::Errorf("ScreenCapture: could not write '{}'", path);
        return false;
    }
    Log::Info(fmt::format("Screenshot written to {} ({}x{})", path, image.width, image.height));
    return true;
}

}  // namespace engine
