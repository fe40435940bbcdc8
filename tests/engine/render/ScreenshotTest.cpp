// Draws a small scene through OpenGL (offscreen) and checks that each thing shows at its
// place. Skips when no GL context can be made.
#include <imgui.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Debug.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Projector.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "support/AllocationCounter.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"

using namespace engine;
using rendertest::RenderTest;
using testsupport::Picture;
using testsupport::Rgb;

namespace {

// Checks compare captured sizes with these numbers, and the expected pixel positions assume this
// screen size, so a change here moves what the tests sample.
constexpr int32_t kW = 480, kH = 320;

// Writes Chinese text in the GUI pass, in GUI space (top-left origin).
struct Caption : Behaviour {
    void OnGUI() override {
        ImGuiLayer* gui = ImGuiLayer::Get();
        // At 40 units high, four full-width characters take about 160 by 40 from (10, 10). The
        // caption check scans x 10 to 179 and y 10 to 53 for them, so moving or resizing this text
        // means changing that scan too.
        ImGui::GetForegroundDrawList()->AddText(gui->Font(), 40.0f, ImVec2(10, 10), IM_COL32(255, 255, 255, 255),
                                                "你好世界");
    }
};

// Fixture that holds the shared scene, the capture helper and the projection from world to screen.
// A test places its checks by projecting world points through the same camera that drew the
// picture, so the expected pixels follow the scene when it is moved.
class Screenshot : public RenderTest {
protected:
    void SetUp() override {
        if (!Start(true, kW, kH))
            SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
    }

    // Lays the things out so that they do not cover each other at the sampled points. The near
    // ones sit around z = 0, about 10 units from the camera, well short of the fog start at 30, so
    // their colours stay free of fog.
    void BuildScene() {
        const Vector3 target(0, 0.5f, 0);
        cam = MakeCamera({0, 3, -10}, &target);
        cam->SetClearFlags(CameraClearFlags::SolidColor);
        cam->SetBackgroundColor(Color(0.1f, 0.2f, 0.5f, 1));

        GameObject* sunGo = GameObject::Create("Sun");
        // The light travels along about (0.64, -0.77, 0). With no Z part it grazes the box's front
        // face, which is left with ambient light only, while the top face is lit strongly.
        sunGo->GetTransform()->SetEulerAngles({50, 90, 0});  // shining down towards +X
        Light* sun = sunGo->AddComponent<Light>();
        sun->SetType(LightType::Directional);
        sun->SetShadows(LightShadows::Soft);
        RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));

        ground = PrimitiveMesh::CreatePrimitive(PrimitiveType::Plane, "Ground");
        ground->GetTransform()->SetPosition({0, -1, 0});
        ground->GetTransform()->SetLocalScale({3, 1, 3});
        ground->GetComponent<MeshRenderer>()->GetMaterial()->SetMainColor(Color(0.6f, 0.6f, 0.6f, 1));

        box = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, "Box");
        box->GetTransform()->SetPosition({-4, 0, 0});
        box->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.5f});
        box->GetComponent<MeshRenderer>()->GetMaterial()->SetMainColor(Color(0.9f, 0.1f, 0.1f, 1));

        auto checker = std::make_shared<Texture2D>(2, 2);
        checker->SetPixel(0, 0, Color::Green());
        checker->SetPixel(1, 0, Color::Blue());
        checker->SetPixel(0, 1, Color(1, 1, 0, 1));
        checker->SetPixel(1, 1, Color::White());
        // Point filtering keeps the four texels as flat colours. With blending, samples inside a
        // quarter of the quad could mix with their neighbours and miss the tight limits.
        checker->SetFilterMode(FilterMode::Point);
        checker->Apply();
        quad = PrimitiveMesh::CreatePrimitive(PrimitiveType::Quad, "Quad");
        quad->GetTransform()->SetPosition({4, 1.5f, 0});
        quad->GetTransform()->SetLocalScale({3, 3, 1});
        // An unlit material shows the texel colours unchanged by sun or ambient light, so the test
        // can compare them with fixed numbers.
        auto quadMat = Material::Create("Unlit/Texture");
        quadMat->SetMainTexture(checker);
        quad->GetComponent<MeshRenderer>()->SetSharedMaterial(quadMat);

        line = GameObject::Create("Line")->AddComponent<LineRenderer>();
        const Vector3 pts[] = {{-3, 3.5f, 0}, {3, 3.5f, 0}};
        line->SetPositions(pts);
        line->SetWidth(0.3f, 0.3f);
        line->SetColors(Color(1, 1, 0, 1), Color(1, 1, 0, 1));

        GameObject* fx = GameObject::Create("Sparks");
        fx->GetTransform()->SetPosition({0, -0.3f, -2});
        sparks = fx->AddComponent<ParticleSystem>();
        // The single Emit(200) below is meant to be the only source of particles. Zero speed keeps
        // them where they spawn, and the long lifetime keeps them alive until the capture.
        sparks->Main().playOnAwake = false;
        sparks->Main().startSpeed = 0.0f;
        sparks->Main().startSize = 0.3f;
        sparks->Main().startLifetime = 100.0f;
        sparks->Shape().shape = ParticleShape::Sphere;
        sparks->Shape().radius = 0.3f;
        sparks->SetSharedMaterial(Material::Create("Particles/Additive"));
        sparks->Emit(200);

        far = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, "FarTower");
        // The front face is at z = 85, which is 95 units in front of the camera along Z and so
        // beyond the fog end at 70. White is far from the fog colour, so a tower without fog would
        // fail the check.
        far->GetTransform()->SetPosition({0, 12, 90});
        far->GetTransform()->SetLocalScale({10, 10, 10});
        auto white = Material::Create("Unlit/Color");
        white->SetMainColor(Color::White());
        far->GetComponent<MeshRenderer>()->SetSharedMaterial(white);
        RenderSettings::SetFog(true);
        RenderSettings::SetFogColor(Color(0.6f, 0.3f, 0.8f, 1));
        RenderSettings::SetFogStartDistance(30);
        RenderSettings::SetFogEndDistance(70);

        GameObject::Create("Caption")->AddComponent<Caption>();

        GameObject* label = GameObject::Create("Label");
        label->GetTransform()->SetPosition({6.5f, -0.5f, -1});
        text = label->AddComponent<TextMesh>();
        text->SetText("OK");
        text->SetCharacterSize(0.6f);
        text->SetAnchor(TextAnchor::MiddleCenter);
        text->SetColor(Color(1, 0.5f, 0, 1));
    }

    // Renders a frame to an image file in the temporary folder and returns its pixels. On failure
    // it records a test failure and returns a default Picture, so callers assert on the size
    // before they sample. Super-sized shots get their own file name.
    Picture Capture(int superSize = 1) {
        const auto file = folder / (superSize == 1 ? "shot.png" : "shot2.png");
        std::optional<Picture> p = testsupport::CaptureFrame(*engine_, file, superSize);
        EXPECT_TRUE(p.has_value()) << file;
        return p.value_or(Picture{});
    }

    // Gives pixels of the normal-sized screen with y growing upwards from the bottom. Callers must
    // scale the result themselves for a super-sized picture. It needs the camera set by
    // BuildScene.
    Vector3 ToScreen(const Vector3& world) const { return cam->WorldToScreenPoint(world); }

    test::TempFolder folder{"screens"};
    // These pointers stay null until BuildScene runs. Tests that build their own small scene leave
    // them null and must not use them or ToScreen.
    Camera* cam = nullptr;
    GameObject *ground = nullptr, *box = nullptr, *quad = nullptr, *far = nullptr;
    LineRenderer* line = nullptr;
    TextMesh* text = nullptr;
    ParticleSystem* sparks = nullptr;
};

TEST_F(Screenshot, EachThingOfTheSceneShowsAtItsPlace) {
    BuildScene();
    // Set before the debug line is asked for, so that the result does not depend on how the tests
    // were built.
    Platform::SetDebugBuildForTest(true);
    Debug::DrawLine({-4.5f, 1.0f, -4}, {-4.5f, 2.5f, -4}, Color::Cyan(), 1.0f);
    Frames(2);
    const Picture pic = Capture();
    ASSERT_EQ(pic.w, kW);
    ASSERT_EQ(pic.h, kH);

    const Rgb bg = pic.ScreenAt(kW - 3, kH - 3);  // the top-right corner, sky-high above the ground
    // The clear colour times 255: 0.1 gives 25.5, 0.2 gives 51 and 0.5 gives 127.5. The tolerance
    // of 3 takes up rounding.
    EXPECT_NEAR(bg.r, 26, 3);
    EXPECT_NEAR(bg.g, 51, 3);
    EXPECT_NEAR(bg.b, 128, 3);

    // The lit box: red, its sunlit top brighter than its front in shade.
    const Rgb top = pic.ScreenAround(ToScreen({-4, 0.75f, 0}));
    const Rgb front = pic.ScreenAround(ToScreen({-4, 0, -0.75f}));
    EXPECT_GT(top.r, top.g + 60);
    // Ambient light alone gives roughly 0.9 * 0.2 * 255 = 46 red against 5 green, so the margin
    // here is smaller than for the sunlit top.
    EXPECT_GT(front.r, front.g + 20);
    EXPECT_GT(top.r, front.r + 40);

    // Its sun shadow falls on the ground on the +X side, not on the -X side.
    const Rgb shadow = pic.ScreenAround(ToScreen({-2.4f, -1, 0}));
    // The box's top right edge is at x = -3.25, 1.75 above the ground. The light moves about 0.84
    // along X for each unit it drops, so the shadow ends near x = -1.8 and covers -2.4. The lit
    // point mirrors it on the other side.
    const Rgb lit = pic.ScreenAround(ToScreen({2.4f, -1, 0}));
    EXPECT_LT(shadow.g * 2, lit.g) << "shadow " << shadow.g << " lit " << lit.g;

    // The textured quad shows its texture the right way up and round.
    auto onQuad = [&](float u, float v) {
        return pic.ScreenAround(ToScreen(quad->GetTransform()->TransformPoint({u, v, 0})));
    };
    // Local offsets of a quarter land in the middle of each texel, away from the borders. Since
    // the four colours differ, a flipped, mirrored or turned texture fails at least one check.
    // Texture row 0 belongs at the bottom: green left, blue right.
    const Rgb bl = onQuad(-0.25f, -0.25f), br = onQuad(0.25f, -0.25f), tl = onQuad(-0.25f, 0.25f),
              tr = onQuad(0.25f, 0.25f);
    EXPECT_GT(bl.g, 200);
    EXPECT_LT(bl.r + bl.b, 60);
    EXPECT_GT(br.b, 200);
    EXPECT_LT(br.r + br.g, 60);
    EXPECT_GT(tl.r + tl.g, 400);
    EXPECT_LT(tl.b, 40);
    EXPECT_GT(tr.r + tr.g + tr.b, 700);

    // The line, yellow.
    const Rgb mid = pic.ScreenAround(ToScreen({0, 3.5f, 0}), 1);
    EXPECT_GT(mid.r, 200);
    EXPECT_GT(mid.g, 200);
    EXPECT_LT(mid.b, 80);

    // The particles glow over the ground.
    const Rgb glow = pic.ScreenAround(ToScreen(sparks->GetTransform()->Position()));
    // Additive particles can only brighten what lies behind them, so the glow is measured against
    // the plain lit ground and not against a fixed colour.
    EXPECT_GT(glow.r + glow.g + glow.b, lit.r + lit.g + lit.b + 150);

    // The debug line (one pixel wide) and the orange world-space text.
    const Vector3 lineMid = ToScreen({-4.5f, 1.75f, -4});
    bool cyan = false;
    // The projected point may round to a neighbouring column, and a line one pixel wide would then
    // be missed. Searching three pixels to each side allows for that.
    for (int dx = -3; dx <= 3; ++dx) {
        const Rgb c = pic.ScreenAt(lineMid.x + dx, lineMid.y);
        cyan = cyan || (c.g > 200 && c.b > 200 && c.r < 80);
    }
    EXPECT_TRUE(cyan);
    const Bounds tb = text->WorldBounds();
    const Vector3 lo = ToScreen(tb.Min()), hi = ToScreen(tb.Max());
    int orange = 0;
    // The corners are sorted because projection need not keep their order on screen. Pixels in the
    // box are counted, since glyphs fill only part of it and their edges blend with the
    // background; the text's pure colour is about (255, 128, 0).
    for (int y = int(std::min(lo.y, hi.y)); y <= int(std::max(lo.y, hi.y)); ++y)
        for (int x = int(std::min(lo.x, hi.x)); x <= int(std::max(lo.x, hi.x)); ++x) {
            const Rgb c = pic.ScreenAt(float(x), float(y));
            if (c.r > 200 && c.g > 70 && c.g < 190 && c.b < 90) ++orange;
        }
    EXPECT_GT(orange, 15);

    // The far white tower is lost in the fog colour.
    const Vector3 farAt = ToScreen({0, 12, 85});
    // The camera looks down by about 14 degrees and this point lies about 5 degrees above the
    // horizontal, so it appears high in the picture. These checks make sure it is on screen before
    // it is sampled.
    ASSERT_GT(farAt.y, 0);
    ASSERT_LT(farAt.y, kH);
    const Rgb fogged = pic.ScreenAround(farAt);
    // The fog colour times 255 is 153, 76.5 and 204.
    EXPECT_NEAR(fogged.r, 153, 12);
    EXPECT_NEAR(fogged.g, 77, 12);
    EXPECT_NEAR(fogged.b, 204, 12);

    // The Chinese caption in the top-left corner (GUI space) is drawn in white.
    ASSERT_TRUE(ImGuiLayer::Get()->CjkFontLoaded()) << "the CJK font is missing";
    int lit_text = 0;
    for (int y = 10; y < 54; ++y)
        for (int x = 10; x < 180; ++x) {
            // GUI rows count from the top and picture rows from the bottom, so GUI row 10 is read
            // at 320 - 1 - 10 = 309.
            const Rgb c = pic.ScreenAt(float(x), float(kH - 1 - y));
            if (c.r > 200 && c.g > 200 && c.b > 200) ++lit_text;
        }
    EXPECT_GT(lit_text, 300);
    // A point 70 pixels below the top edge, clear of the caption. The background's red is about 26
    // there, so a low value shows that the white stays within the text.
    const Rgb belowText = pic.ScreenAround(Vector3(90, kH - 70.0f, 0));
    EXPECT_LT(belowText.r, 100);
    Platform::SetDebugBuildForTest(std::nullopt);
}

TEST_F(Screenshot, SuperSizedCapturesDrawTheSameSceneLarger) {
    BuildScene();
    Frames(2);
    const Picture big = Capture(2);
    ASSERT_EQ(big.w, kW * 2);
    ASSERT_EQ(big.h, kH * 2);
    const Vector3 top = ToScreen({-4, 0.75f, 0});
    // ToScreen still answers in normal screen pixels, so both coordinates are doubled to find the
    // same spot in the larger picture.
    const Rgb c = big.ScreenAround(Vector3(top.x * 2, top.y * 2, 0));
    EXPECT_GT(c.r, c.g + 60);
    // The screen itself is unchanged afterwards.
    Frame();
    EXPECT_EQ(engine::Screen::Width(), kW);
    std::optional<ImageData> after = ScreenCapture::ReadScreenPixels();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->width, kW);
}

TEST_F(Screenshot, AWarmSceneDrawsThroughOpenGlWithoutAllocating) {
    BuildScene();
    GameObject* blob = GameObject::Create("Blob");
    blob->GetTransform()->SetPosition({-4, 2, 0});
    // Turned to face straight down, so it projects onto the box below it.
    blob->GetTransform()->SetEulerAngles({90, 0, 0});
    blob->AddComponent<Projector>();
    sparks->Main().playOnAwake = true;
    sparks->Emission().rateOverTime = 50;
    sparks->Main().startLifetime = 1.0f;
    sparks->Play();
    // Buffers and caches may grow while the scene warms up. The counter is made only after these
    // frames, so it judges the steady state.
    for (int i = 0; i < 90; ++i) Frame();
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 30; ++i) {
        // Moving the box up and down by up to one unit makes the measured frames handle changed
        // transforms instead of repeating a still picture.
        box->GetTransform()->SetPosition({-4, std::sin(i * 0.2f), 0});
        Frame();
    }
    EXPECT_EQ(counter.Count(), 0);
    // Guards against an empty pass: a renderer that drew nothing would also allocate nothing.
    EXPECT_GT(render_->LastFrameStats().drawCalls, 5);
}

TEST_F(Screenshot, CamerasDrawIntoRenderTexturesThatBlitAndReadBack) {
    auto rt = std::make_shared<RenderTexture>(64, 32);
    Camera* c = MakeCamera({0, 0, -5});
    c->SetTargetTexture(rt);
    c->SetClearFlags(CameraClearFlags::SolidColor);
    c->SetBackgroundColor(Color::Red());
    auto unlit = Material::Create("Unlit/Color");
    unlit->SetMainColor(Color::Green());
    PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>()->SetSharedMaterial(unlit);
    Frame();
    Texture2D readBack(64, 32);
    // ReadPixels takes its data from the active render texture, so the target must be set first.
    // Setting null afterwards goes back to the screen.
    RenderTexture::SetActive(rt.get());
    readBack.ReadPixels(Rect(0, 0, 64, 32), 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(Color32(readBack.GetPixel(2, 2)), Color32(255, 0, 0, 255));
    // The centre of the 64 by 32 target falls on the cube, while pixel (2, 2) near the corner
    // shows the clear colour. Unlit colours allow exact comparison.
    EXPECT_EQ(Color32(readBack.GetPixel(32, 16)), Color32(0, 255, 0, 255));

    auto copy = std::make_shared<RenderTexture>(64, 32);
    Graphics::Blit(rt.get(), copy.get());
    ImageData pixels;
    ASSERT_TRUE(render_->GetRenderer().ReadPixels(copy.get(), 0, 0, 64, 32, pixels));
    EXPECT_EQ(pixels.pixels[0], 255);  // top-left: red background
    EXPECT_EQ(pixels.pixels[1], 0);
    auto tint = Material::Create("Unlit/Color");
    tint->SetMainColor(Color::Blue());
    // Writes over the earlier copy. The first pixel turning from red to blue proves that the given
    // material was used and not a plain copy.
    Graphics::Blit(rt.get(), copy.get(), tint.get());
    ASSERT_TRUE(render_->GetRenderer().ReadPixels(copy.get(), 0, 0, 64, 32, pixels));
    EXPECT_EQ(pixels.pixels[2], 255);
    EXPECT_EQ(pixels.pixels[0], 0);
}

TEST_F(Screenshot, TheSkyMaterialFillsTheBackgroundAndTurnsWithRotation) {
    Camera* c = MakeCamera({0, 0, 0});
    c->SetClearFlags(CameraClearFlags::Skybox);
    auto sky = Material::Create("Skybox/Procedural");
    RenderSettings::SetSkybox(sky);
    Frame();
    std::optional<ImageData> a = ScreenCapture::ReadScreenPixels();
    ASSERT_TRUE(a.has_value());
    // Reads the blue byte of a four-byte pixel. Rows here start at the top, so y = 2 is near the
    // upper edge.
    auto px = [&](const ImageData& img, int x, int y) { return img.pixels[(size_t(y) * img.width + x) * 4 + 2]; };
    // Bluer overhead than at the horizon; the sky is drawn, not the black screen.
    EXPECT_GT(px(*a, kW / 2, 2), 100);
    sky->SetFloat("_Rotation", 60);
    Frame();
    std::optional<ImageData> b = ScreenCapture::ReadScreenPixels();
    ASSERT_TRUE(b.has_value());
    int differing = 0;
    // Steps one pixel at a time and compares the red bytes. Differences up to 8 are ignored, so
    // slight noise does not count as a turned sky.
    for (size_t i = 0; i < a->pixels.size(); i += 4)
        if (std::abs(int(a->pixels[i]) - int(b->pixels[i])) > 8) ++differing;
    EXPECT_GT(differing, 100);
}

TEST_F(Screenshot, AMissingTextureDrawsTheVisibleChecker) {
    Camera* c = MakeCamera({0, 0, -1.2f});
    c->SetClearFlags(CameraClearFlags::SolidColor);
    c->SetBackgroundColor(Color::Black());
    // Must exist before the load below, or the error would be logged before anything captures it.
    LogCapture log;
    auto m = Material::Create("Unlit/Texture");
    m->SetMainTexture(Texture2D::Load("Textures/Missing"));
    GameObject* q = PrimitiveMesh::CreatePrimitive(PrimitiveType::Quad);
    q->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
    Frame();
    EXPECT_EQ(log.Count(LogType::Error, "Textures/Missing"), 1);
    std::optional<ImageData> img = ScreenCapture::ReadScreenPixels();
    ASSERT_TRUE(img.has_value());
    int magenta = 0;
    for (size_t i = 0; i < img->pixels.size(); i += 4)
        if (img->pixels[i] > 200 && img->pixels[i + 1] < 50 && img->pixels[i + 2] > 200) ++magenta;
    // An eighth of 480 * 320 is 19200 pixels. The limit leaves room for the checker's other colour
    // and for background around the quad.
    EXPECT_GT(magenta, kW * kH / 8);
}

}  // namespace
