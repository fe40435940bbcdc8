/*
 * Checks how materials resolve shaders, fall back to shader defaults and are shared or cloned
 * between renderers, and how textures order, validate and load their pixels. Most tests need no
 * engine and build a Material or Texture2D directly. The renderer test runs on the headless
 * fixture, because it creates game objects and instantiates one. Refused or failed operations are
 * checked twice, by the value they return and by the errors a LogCapture counts, so the capture
 * has to exist before the call that logs.
 */
#include "RenderFixture.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

TEST(Material, BuiltInShadersAreFoundByNameAndUnknownOnesShowTheErrorShader) {
    const char* names[] = {"Standard", "Unlit/Color", "Unlit/Texture", "Sprites/Default", "Particles/Additive",
                           "Skybox/Procedural"};
    for (const char* n : names) {
        ASSERT_NE(Shader::Find(n), nullptr) << n;
        // The name has to match as well as the lookup, since a material that fell back to the
        // error shader would also have a valid shader.
        EXPECT_EQ(Material(n).GetShader().Name(), n);
    }
    // Constructed before the material, because the error is logged while the material's
    // constructor looks up the shader.
    LogCapture log;
    Material bad("Custom/Missing");
    EXPECT_EQ(bad.GetShader().Id(), ShaderId::Error);
    EXPECT_EQ(log.Count(LogType::Error, "Custom/Missing"), 1);
}

TEST(Material, PropertiesReadTheShaderDefaultUntilSet) {
    Material sky("Skybox/Procedural");
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 0.0f);
    sky.SetFloat("_Rotation", 90);
    EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), 90.0f);
    EXPECT_TRUE(sky.HasProperty("_Exposure"));
    // An undeclared property is reported as absent, unlike a declared one that merely has not been
    // set.
    EXPECT_FALSE(sky.HasProperty("_NoSuch"));

    Material m("Unlit/Texture");
    EXPECT_EQ(m.MainColor(), Color::White());
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.GetColor(ShaderIds::Color()), Color::Red());
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    m.SetTextureScale("_MainTex", {2, 3});
    // Scale and offset are set apart but read back as one vector, scale in x and y and offset in z
    // and w: (2, 3, 0.25, 0.5).
    EXPECT_EQ(m.TextureST(ShaderIds::MainTex()), Vector4(2, 3, 0.25f, 0.5f));
    EXPECT_EQ(m.MainTexture(), nullptr);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.MainTexture().get(), tex.get());
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));  // setting the texture keeps the offset
}

TEST(Material, KeywordsToggleAndEmissionFollowsItsKeyword) {
    Material m("Standard");
    m.EnableKeyword("_EMISSION");
    // Enabling twice keeps a single entry, and the single disable below is enough to remove it, so
    // keywords are a set and not counted.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.ShaderKeywords().size(), 1u);
    EXPECT_TRUE(m.EmissionEnabled());
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(m.EmissionEnabled());
}

TEST(Material, TransparencyComesFromTheShaderOrTheQueue) {
    EXPECT_FALSE(Material("Standard").IsTransparent());
    EXPECT_TRUE(Material("Particles/Additive").IsTransparent());
    Material m("Unlit/Color");
    // Unlit/Color draws as opaque by itself, so here the queue alone makes the material
    // transparent.
    m.SetRenderQueue(RenderQueue::Transparent);
    EXPECT_TRUE(m.IsTransparent());
}

using RendererMaterials = RenderTest;

TEST_F(RendererMaterials, SharedEditsReachEveryUserAndOwnCopiesStayLocal) {
    auto shared = Material::Create("Standard");
    GameObject* a = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);
    shared->SetMainColor(Color::Green());
    // Read through the second renderer: both hold the same object, so an edit needs no further
    // call on either.
    EXPECT_EQ(rb->SharedMaterial()->MainColor(), Color::Green());

    // The first GetMaterial clones the shared material and makes the clone this renderer's
    // material. Later calls return that same clone, so the pointer can be kept and edited without
    // touching the shared one.
    Material* own = ra->GetMaterial();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(ra->GetMaterial(), own);  // cloned once
    own->SetMainColor(Color::Red());
    EXPECT_EQ(shared->MainColor(), Color::Green());
    EXPECT_EQ(rb->SharedMaterial().get(), shared.get());

    // A copy shares the original's current material but does not own it.
    GameObject* c = Instantiate(a);
    auto* rc = c->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->SharedMaterial().get(), own);
    // Asking the copy for its own material clones once more. Without that, editing the copy would
    // recolour the object it was made from.
    EXPECT_NE(rc->GetMaterial(), own);
}

TEST(Texture2D, PixelsRunFromTheBottomRowAndBlocksCopyOut) {
    Texture2D t(4, 3);
    // The colour encodes the position: pixel (1, 2) holds red 0.25 and green 0.5, so a wrong row
    // or column shows up in the values below.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) t.SetPixel(x, y, Color(x / 4.0f, y / 4.0f, 0, 1));
    EXPECT_TRUE(t.HasPendingChanges());
    t.Apply();
    EXPECT_FALSE(t.HasPendingChanges());
    // The block comes out row by row from its lower left corner, x running fastest.
    const std::vector<Color> block = t.GetPixels(Rect(1, 1, 2, 2));
    ASSERT_EQ(block.size(), 4u);
    // 0.25 has no exact 8-bit value, so both sides are rounded through Color32 before they are
    // compared.
    EXPECT_EQ(Color32(block[0]), Color32(Color(0.25f, 0.25f, 0, 1)));  // (1, 1)
    EXPECT_EQ(Color32(block[1]), Color32(Color(0.5f, 0.25f, 0, 1)));   // (2, 1)
    EXPECT_EQ(Color32(block[2]), Color32(Color(0.25f, 0.5f, 0, 1)));   // (1, 2)
    const std::vector<Color> fill(4, Color::Blue());
    // Fills columns 2 and 3 of rows 1 and 2. Pixel (3, 2) is the far corner of the block, and (1,
    // 2) lies just left of it and has to keep its value.
    t.SetPixels(2, 1, 2, 2, fill);
    EXPECT_EQ(t.GetPixel(3, 2), Color::Blue());
    EXPECT_EQ(Color32(t.GetPixel(1, 2)), Color32(Color(0.25f, 0.5f, 0, 1)));

    LogCapture log;
    // Columns 3 and 4 are asked for in a texture 4 wide. The block is refused as a whole rather
    // than cut to fit, and it logs the first of the two errors.
    EXPECT_TRUE(t.GetPixels(3, 0, 2, 1).empty());
    t.SetPixels(0, 0, 2, 2, fill);  // fits
    t.SetPixels(0, 0, 3, 2, fill);  // 6 wanted, 4 given
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST(Texture2D, ImagesAreFlippedSoTheirTopRowIsTheTopOfTheTexture) {
    ImageData img;
    img.width = 2;
    img.height = 2;
    img.channels = 3;
    img.pixels = {255, 0, 0, 0, 255, 0,    // top row: red, green
                  0, 0, 255, 255, 255, 255};  // bottom row: blue, white
    auto t = Texture2D::FromImage(img);
    // The first pixel in the file ends up at y = 1, the upper row, because texture rows count from
    // the bottom.
    EXPECT_EQ(t->GetPixel(0, 1), Color::Red());
    EXPECT_EQ(t->GetPixel(1, 1), Color::Green());
    EXPECT_EQ(t->GetPixel(0, 0), Color::Blue());
    // PNG keeps the file's top row first.
    const std::vector<uint8_t> png = t->EncodeToPNG();
    // A PNG starts with an 8-byte signature whose second byte is the letter P.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

TEST(Texture2D, AMissingImageLogsAndGivesTheMagentaChecker) {
    LogCapture log;
    auto t = Texture2D::Load("Textures/NoSuchImage");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsPlaceholder());
    EXPECT_EQ(log.Count(LogType::Error, "NoSuchImage"), 1);
    // The checker has eight cells across. One cell to the right changes the colour, and one cell
    // right plus one up changes it back.
    const int32_t cell = t->Width() / 8;
    EXPECT_EQ(t->GetPixel(0, 0), Color::Magenta());
    EXPECT_EQ(t->GetPixel(cell, 0), Color::Black());
    EXPECT_EQ(t->GetPixel(cell, cell), Color::Magenta());
}

}  // namespace
