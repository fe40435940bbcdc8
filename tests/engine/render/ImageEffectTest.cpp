// Image effects: behaviours on a camera's object get OnRenderImage after it draws.
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// The sizes are copied while the callback runs, so checks made after the frame can compare the two
// pointers by identity without reading the textures behind them.
struct Pass {
    std::string effect;
    RenderTexture* source;
    RenderTexture* destination;
    int32_t sourceWidth, sourceHeight;
};
// One log shared by all effects and both fixtures. Entries pile up over frames, so each SetUp
// clears it, and a test that steps again clears it before the next frame whose passes it wants to
// count.
std::vector<Pass>& Passes() {
    static std::vector<Pass> p;
    return p;
}

// Copies its source through an optional material.
struct Effect : Behaviour {
    std::string name = "effect";
    std::shared_ptr<Material> material;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        // Logged before the blit, in call order, so the index in Passes() is the place in the
        // chain. A null source is logged as 0 by 0 instead of being dereferenced.
        Passes().push_back({name, source, destination, source ? source->Width() : 0, source ? source->Height() : 0});
        // With no material set this passes null, which makes a plain copy. The write matters for
        // the chain as well, because the next effect reads this destination as its source.
        Graphics::Blit(source, destination, material.get());
    }
};

// Declares no OnRenderImage: never part of the chain.
struct NotAnEffect : Behaviour {
    void Start() override {}
};

class ImageEffects : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        Passes().clear();
    }
};

TEST_F(ImageEffects, EffectsRunAfterTheCameraDrawsAndChainFromATemporarySourceToTheTarget) {
    Camera* cam = MakeCamera({0, 0, -5});
    auto* first = cam->GetGameObject()->AddComponent<Effect>();
    // Placed between the two effects, so a count of two passes and the direct handover from first
    // to second show that it is skipped.
    cam->GetGameObject()->AddComponent<NotAnEffect>();
    auto* second = cam->GetGameObject()->AddComponent<Effect>();
    first->name = "first";
    second->name = "second";
    Frame();
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[0].effect, "first");
    EXPECT_EQ(Passes()[1].effect, "second");
    ASSERT_NE(Passes()[0].source, nullptr);
    EXPECT_EQ(Passes()[0].sourceWidth, 320);  // the screen's size
    EXPECT_EQ(Passes()[0].sourceHeight, 240);
    EXPECT_NE(Passes()[0].destination, nullptr);
    // The handover: what the first effect wrote is the very texture the second one reads, with no
    // copy between.
    EXPECT_EQ(Passes()[1].source, Passes()[0].destination);
    EXPECT_EQ(Passes()[1].destination, nullptr);  // the screen

    // Onto a target texture: the last effect writes it; a disabled effect is left out.
    auto rt = std::make_shared<RenderTexture>(64, 32);
    cam->SetTargetTexture(rt);
    // With the first effect off, the second is both head and tail of the chain. It reads a
    // temporary of the target's size, 64 by 32 instead of the screen's 320 by 240, and writes the
    // target itself.
    first->SetEnabled(false);
    Passes().clear();
    Frame();
    ASSERT_EQ(Passes().size(), 1u);
    EXPECT_EQ(Passes()[0].effect, "second");
    EXPECT_EQ(Passes()[0].sourceWidth, 64);
    EXPECT_EQ(Passes()[0].sourceHeight, 32);
    EXPECT_EQ(Passes()[0].destination, rt.get());
    // The camera must have drawn somewhere else, since the effect reads its source while writing
    // rt.
    EXPECT_NE(Passes()[0].source, rt.get());

    // A camera without effects draws straight to its target.
    second->SetEnabled(false);
    Passes().clear();
    Frame();
    EXPECT_TRUE(Passes().empty());
}

class GlImageEffects : public RenderTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the log is not cleared and the test body does not run
        // when there is no context.
        if (!Start(true, 64, 32)) GTEST_SKIP() << "no OpenGL context (needs a display or the offscreen driver)";
        Passes().clear();
    }
};

TEST_F(GlImageEffects, TheEffectsOutputIsWhatReachesTheTarget) {
    auto rt = std::make_shared<RenderTexture>(64, 32);
    Camera* cam = MakeCamera({0, 0, -5});
    cam->SetTargetTexture(rt);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color::Red());
    auto* effect = cam->GetGameObject()->AddComponent<Effect>();
    Frame();
    ImageData pixels;
    // ReadPixels gives four bytes per pixel, so index 0 is the red and index 2 the blue of the
    // first pixel.
    ASSERT_TRUE(render_->GetRenderer().ReadPixels(rt.get(), 0, 0, 64, 32, pixels));
    EXPECT_EQ(pixels.pixels[0], 255);  // a plain copy keeps the red background
    EXPECT_EQ(pixels.pixels[2], 0);

    // The camera still clears to red. Unlit/Color paints blue whatever its source holds, so the
    // first pixel going from red 255 to blue 255 proves that the target shows the effect's output
    // and not the camera's.
    effect->material = Material::Create("Unlit/Color");
    effect->material->SetMainColor(Color::Blue());
    Frame();
    ASSERT_TRUE(render_->GetRenderer().ReadPixels(rt.get(), 0, 0, 64, 32, pixels));
    EXPECT_EQ(pixels.pixels[0], 0);
    EXPECT_EQ(pixels.pixels[2], 255);
}

}  // namespace

namespace {

TEST(CrosshatchShader, IsOnTheFixedListWithItsProperties) {
    const Shader* s = Shader::Find("PostEffect/Drawing_Crosshatch");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Id(), ShaderId::PostEffectDrawingCrosshatch);
    for (const char* name : {"_MainTex", "_TimeX", "_Distortion", "_ScreenResolution"})
        EXPECT_NE(s->FindProperty(Shader::PropertyToID(name)), nullptr) << name;
    Material m("PostEffect/Drawing_Crosshatch");
    EXPECT_EQ(&m.GetShader(), s);
    // Read before any set, so the 1 is the default that the shader declares.
    EXPECT_FLOAT_EQ(m.GetFloat("_TimeX"), 1);
}

TEST_F(GlImageEffects, CrosshatchLeavesPaperWhiteAndHatchesDarkTones) {
    // Left half white, right half black, blitted through the shader at a spacing of 8 pixels.
    auto source = std::make_shared<Texture2D>(64, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x) source->SetPixel(x, y, x < 32 ? Color::White() : Color::Black());
    source->Apply();
    auto rt = std::make_shared<RenderTexture>(64, 32);
    Material m("PostEffect/Drawing_Crosshatch");
    m.SetFloat("_Distortion", 2);
    // Matches the 64 by 32 of both the source and the target.
    m.SetVector("_ScreenResolution", Vector4(64, 32, 0, 0));
    Graphics::Blit(source.get(), rt.get(), &m);
    ImageData pixels;
    ASSERT_TRUE(render_->GetRenderer().ReadPixels(rt.get(), 0, 0, 64, 32, pixels));
    int paper = 0, ink = 0, white = 0;
    // A margin of 2 pixels is left out on the outside, and columns 30 to 34 are left out around
    // the black and white border at x = 32.
    for (int32_t y = 2; y < 30; ++y)
        for (int32_t x = 2; x < 62; ++x) {
            // Red channel of pixel (x, y) in rows of 64 with four bytes each: (3, 2) is at (2 * 64
            // + 3) * 4 = 524.
            const int v = pixels.pixels[(size_t(y) * 64 + size_t(x)) * 4];
            if (x < 30) white += v == 255;
            if (x > 34) {
                // Values from 120 to 150 count as neither paper nor ink, so soft line edges don't
                // decide the result.
                paper += v > 150;
                ink += v < 120;
            }
        }
    // Rows 2 to 29 and columns 2 to 29, 784 pixels, must all be exactly white. The dark side has
    // 28 rows of 27 columns, 756 pixels, of which more than 200 must be paper and more than 200
    // ink.
    EXPECT_EQ(white, 28 * 28);
    EXPECT_GT(paper, 200);  // the gaps between the hatching
    EXPECT_GT(ink, 200);    // the crossing lines
}

}  // namespace
