#pragma once
// Screenshots: a PNG of the frame as drawn (3-D and GUI), written at the end of the frame
// in which it is asked for. superSize > 1 draws that frame again at that multiple of the
// screen size for the file.
#include <optional>
#include <string>

#include "engine/resources/ImageData.h"

namespace engine {

class ScreenCapture {
public:
    static void CaptureScreenshot(std::string path, int32_t superSize = 1);
    static bool HasPendingCapture();
    // The screen as drawn so far this frame (RGBA rows from the top); nothing under the null renderer.
    static std::optional<ImageData> ReadScreenPixels();
    // RGBA or RGB rows from the top; false with a logged error when the file cannot be written.
    static bool WritePng(const std::string& path, const ImageData& image);

    // Used by the render module at the end of the frame.
    struct Request {
        std::string path;
        int32_t superSize = 1;
    };
    static std::optional<Request> TakePending();
};

}  // namespace engine
