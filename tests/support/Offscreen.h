#pragma once
// Drawing in the test process through an offscreen OpenGL context: the context, the modules
// that draw into it, and a screenshot of the next frame read back as a picture.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "Picture.h"
#include "engine/backend/InputModule.h"
#include "engine/backend/SdlBackend.h"
#include "engine/object/Objects.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ScreenCapture.h"

namespace testsupport {

// Under CI (the CI variable set) drawing tests must draw, or a run without a GL context would
// pass having drawn nothing; elsewhere they skip.
inline bool DrawingRequired() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

// Ends the current test (or its SetUp) when nothing can be drawn: a failure under CI, a skip elsewhere.
#define SKIP_OR_FAIL_WITHOUT_DRAWING(why)                                                        \
    do {                                                                                         \
        if (::testsupport::DrawingRequired()) FAIL() << (why) << " (CI is set: drawing tests must draw)"; \
        GTEST_SKIP() << (why);                                                                   \
    } while (0)

// A hidden window's context (SDL's offscreen driver where there is no display); nullptr when
// none can be made. It must outlive the engine that draws with it.
inline std::unique_ptr<engine::SdlBackend> OffscreenBackend(int32_t width, int32_t height) {
    engine::SdlBackendOptions o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    return engine::SdlBackend::Create(o);
}

// The input, render and GUI modules on an engine made without its defaults. The render
// module's renderer is null when there is no context to draw with.
inline engine::RenderModule* AddDrawingModules(engine::Engine& e) {
    e.AddModule(std::make_unique<engine::InputModule>());
    auto module = std::make_unique<engine::RenderModule>(engine::RenderModule::CreateRenderer(true));
    const bool drawing = !module->GetRenderer().IsNull();
    engine::RenderModule* render = e.AddModule(std::move(module));
    e.AddModule(std::make_unique<engine::ImGuiLayer>(nullptr, drawing));
    return render;
}

// Asks for a screenshot into file, draws the frame that writes it and reads it back; nullopt
// when no picture was written. A file left by an earlier run is removed first.
inline std::optional<Picture> CaptureFrame(engine::Engine& e, const std::filesystem::path& file,
                                           int32_t superSize = 1) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    engine::ScreenCapture::CaptureScreenshot(file.string(), superSize);
    e.Step(1.0 / 60.0);
    return LoadPng(file);
}

}  // namespace testsupport
