/*
 * Holds one process-wide screen size and density, which start at the defaults and change only
 * through the checked setters or Reset.
 */
#include "engine/input/Screen.h"

#include "engine/platform/Log.h"

namespace engine {
namespace {

int32_t gWidth = Screen::kDefaultWidth;
int32_t gHeight = Screen::kDefaultHeight;
float gDpi = Screen::kDefaultDpi;

}  // namespace

int32_t Screen::Width() { return gWidth; }
int32_t Screen::Height() { return gHeight; }
float Screen::Dpi() { return gDpi; }

void Screen::SetSize(int32_t width, int32_t height) {
    // Both sides are checked before either is stored, so a refused call never leaves a mixed size.
    if (width < 1 || height < 1) {
        Log::Errorf("Screen: refused size {}x{}", width, height);
        return;
    }
    gWidth = width;
    gHeight = height;
}

void Screen::SetDpi(float dpi) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(dpi > 0.0f)) {
        Log::Errorf("Screen: refused dpi {}", dpi);
        return;
    }
    gDpi = dpi;
}

void Screen::Reset() {
    gWidth = kDefaultWidth;
    gHeight = kDefaultHeight;
    gDpi = kDefaultDpi;
}

}  // namespace engine
