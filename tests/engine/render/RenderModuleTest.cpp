#include "RenderFixture.h"
#include "engine/math/Random.h"
#include "engine/platform/Platform.h"
#include "engine/render/Debug.h"
#include "engine/render/Graphics.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Projector.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "support/AllocationCounter.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

GameObject* Box(const Vector3& at, const char* name = "Box") {
    GameObject* go = PrimitiveMesh::CreatePrimitive(PrimitiveType::Cube, name);
    go->GetTransform()->SetPosition(at);
    return go;
}

class Culling : public RenderTest {
protected:
    void SetUp() override {
        // The base SetUp comes first because it builds the engine in which the camera is then
        // made.
        RenderTest::SetUp();
        cam = MakeCamera({0, 0, 0});
        // Things beyond z = 100 are out of view unless a test moves this plane.
        cam->SetFarClipPlane(100);
    }
    Camera* cam = nullptr;
};

TEST_F(Culling, OnlyRenderersInsideTheFrustumAndCullingMaskAreDrawn) {
    GameObject* ahead = Box({0, 0, 10}, "Ahead");
    GameObject* behind = Box({0, 0, -10}, "Behind");
    GameObject* far = Box({0, 0, 300}, "Far");
    GameObject* hidden = Box({1, 0, 10}, "OtherLayer");
    hidden->SetLayer(5);
    // Clears bit 5 and leaves the other layers on. The box on layer 5 stands well inside the
    // frustum, so the mask alone can hide it.
    cam->SetCullingMask(~(1 << 5));
    Frame();
    const auto& s = render_->LastFrameStats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.visibleRenderers, 1);
    EXPECT_EQ(s.opaqueItems, 1);
    EXPECT_TRUE(ahead->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_FALSE(far->GetComponent<MeshRenderer>()->IsVisible());
    EXPECT_FALSE(hidden->GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(Culling, DisabledRenderersAndInactiveObjectsLeaveAndComeBack) {
    GameObject* a = Box({0, 0, 10});
    GameObject* b = Box({0, 1, 10});
    a->GetComponent<MeshRenderer>()->SetEnabled(false);
    b->SetActive(false);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    // Disabled renderers and those on inactive objects leave the module's list altogether, instead
    // of being kept and skipped.
    EXPECT_EQ(render_->Renderers().size(), 0u);
    a->GetComponent<MeshRenderer>()->SetEnabled(true);
    b->SetActive(true);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 2);
    // Destroy is followed by a frame before the check, since the renderer need only be gone once
    // that frame has run.
    Destroy(a);
    Frame();
    EXPECT_EQ(render_->Renderers().size(), 1u);
}

TEST_F(Culling, BoundsFollowTheTransformAndLayerDistancesCullFarSmallThings) {
    GameObject* box = Box({0, 0, 10});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
    box->GetTransform()->SetPosition({0, 0, -10});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    box->GetTransform()->SetPosition({0, 0, 60});
    // Zeroed first, so layer 0, which the box is on, is the one layer given a distance.
    std::array<float, 32> d{};
    d[0] = 40;
    cam->SetLayerCullDistances(d);
    // At 60 the box is inside the far plane of 100 but past its layer's 40; at 30 it passes both.
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    box->GetTransform()->SetPosition({0, 0, 30});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
}

TEST_F(Culling, CamerasDrawInDepthOrderAndEachCullsForItself) {
    Camera* back = MakeCamera({0, 0, 20});
    // Turned round at z = 20, it looks towards -Z: the box at 10 is ahead of it and the one at 30
    // behind.
    back->GetTransform()->SetEulerAngles({0, 180, 0});
    back->SetDepth(-1);
    Box({0, 0, 10});
    Box({0, 0, 30});
    Frame();
    const auto& s = render_->LastFrameStats();
    EXPECT_EQ(s.cameras, 2);
    // The count adds up over cameras, so the box seen by both is counted twice: 2 + 1 = 3.
    EXPECT_EQ(s.visibleRenderers, 3);  // the front camera sees both, the back one the near box
}

TEST_F(Culling, TheSunCollectsShadowCastersOnlyWhenQualityAllowsShadows) {
    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->GetTransform()->SetEulerAngles({50, 30, 0});
    Light* sun = sunGo->AddComponent<Light>();
    sun->SetType(LightType::Directional);
    sun->SetShadows(LightShadows::Soft);
    Box({0, 0, 10});
    GameObject* noCast = Box({2, 0, 10});
    noCast->GetComponent<MeshRenderer>()->SetCastShadows(false);
    // Nothing assigns the sun; the directional light is found by itself.
    EXPECT_EQ(RenderSettings::Sun(), sun);
    Frame();
    // Both boxes are in view, but one has casting turned off.
    EXPECT_EQ(render_->LastFrameStats().shadowCasters, 1);
    QualitySettings::SetQualityLevel(2);  // behaves as 6, which keeps shadows
    Frame();
    EXPECT_EQ(render_->LastFrameStats().shadowCasters, 1);
    sun->SetShadows(LightShadows::None);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().shadowCasters, 0);
}

TEST_F(Culling, ProjectorsAddAPassOverTheOpaqueThingsInsideThem) {
    Box({0, 0, 10}, "Under");
    Box({5, 0, 10}, "Aside");
    GameObject* p = GameObject::Create("Blob");
    p->GetTransform()->SetPosition({0, 2, 10});
    p->GetTransform()->SetEulerAngles({90, 0, 0});  // looking down
    // From y = 2 looking down, a far plane of 4 reaches y = -2. The box below is inside, while the
    // one at x = 5 is too far aside.
    p->AddComponent<Projector>()->SetFarClipPlane(4);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().opaqueItems, 2);
    // The extra pass is counted as transparent, and the box under the projector still counts as an
    // ordinary opaque item.
    EXPECT_EQ(render_->LastFrameStats().transparentItems, 1);
}

TEST_F(Culling, QueuedMeshesDrawForOneFrame) {
    Graphics::DrawMesh(PrimitiveMesh::Shared(PrimitiveType::Sphere), Matrix4x4::Translate({0, 0, 5}),
                       Material::Create("Unlit/Color"));
    Frame();
    EXPECT_EQ(render_->LastFrameStats().opaqueItems, 1);
    Frame();
    // The queue is emptied by the frame that draws it, so a mesh that should stay has to be queued
    // again each frame.
    EXPECT_EQ(render_->LastFrameStats().opaqueItems, 0);
}

TEST_F(Culling, SkinnedPartsFollowTheirBonesAndCanBeSwapped) {
    GameObject* body = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    arm->GetTransform()->SetParent(body->GetTransform());
    arm->GetTransform()->SetLocalPosition({0, 0, 10});
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMaterial(Material::Create("Standard"));
    skin->AddPart(arm->GetTransform(), PrimitiveMesh::Shared(PrimitiveType::Capsule));
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
    // The bounds sit at the bone, z = 10, although the object with the component stays at the
    // origin.
    EXPECT_EQ(skin->WorldBounds().center, Vector3(0, 0, 10));
    arm->GetTransform()->SetLocalPosition({0, 0, -10});  // behind the camera
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    skin->SetPartMesh(0, PrimitiveMesh::Shared(PrimitiveType::Cube));
    // Swapping the mesh changes the bounds from the capsule's (1, 2, 1) at once, without a frame
    // in between.
    EXPECT_EQ(skin->WorldBounds().Size(), Vector3(1, 1, 1));
}

TEST_F(Culling, AMeshOfPiecesDrawsEachPieceOnItsBoneByIndex) {
    GameObject* body = GameObject::Create("Body");
    GameObject* left = GameObject::Create("Left");
    GameObject* right = GameObject::Create("Right");
    left->GetTransform()->SetParent(body->GetTransform());
    right->GetTransform()->SetParent(body->GetTransform());
    left->GetTransform()->SetLocalPosition({-2, 0, 10});
    right->GetTransform()->SetLocalPosition({2, 0, 10});
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMaterial(Material::Create("Standard"));
    // The order sets the indices the pieces refer to: 0 is left and 1 is right.
    skin->SetMeshBones({left->GetTransform(), right->GetTransform()});
    // The same mesh on both bones, one piece raised in its bone's space, one bound to no bone.
    auto garment = std::make_shared<Mesh>("Garment");
    const auto cube = PrimitiveMesh::Shared(PrimitiveType::Cube);
    // The first value of a piece is its bone index. Index 7 is past the two bones, so that piece
    // is neither drawn nor counted in the bounds.
    garment->SetPieces({{0, cube, Matrix4x4::Identity(), 0},
                        {1, cube, Matrix4x4::TRS({0, 1, 0}, Quaternion::Identity(), Vector3::One()), 0},
                        {7, cube, Matrix4x4::Identity(), 0}});
    skin->SetSharedMesh(garment);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().opaqueItems, 2);
    // The left cube spans x -2.5 to -1.5 and y -0.5 to 0.5; the raised right one spans x 1.5 to
    // 2.5 and y 0.5 to 1.5. Together they give a size of (5, 2, 1) around (0, 0.5, 10).
    EXPECT_EQ(skin->WorldBounds().center, Vector3(0, 0.5f, 10));
    EXPECT_EQ(skin->WorldBounds().Size(), Vector3(5, 2, 1));

    // The bones move the pieces; a destroyed bone takes its piece away.
    body->GetTransform()->SetPosition({0, 0, -30});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    body->GetTransform()->SetPosition({0, 0, 0});
    // Immediate, so the bone is already gone when the frame starts. The skin still lists it and
    // has to pass over its piece.
    DestroyImmediate(right);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().opaqueItems, 1);
    EXPECT_EQ(skin->WorldBounds().center, Vector3(-2, 0, 10));
}

TEST_F(Culling, ABoxFollowsItsParentItsMeshItsMeshBoundsAndItsLayer) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* box = Box({0, 0, 10});
    box->GetTransform()->SetParent(parent->GetTransform());
    auto* renderer = box->GetComponent<MeshRenderer>();
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
    parent->GetTransform()->SetPosition({0, 0, -30});  // the child's pose changes through its parent
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    // The box's local z of 10 plus the parent's -30.
    EXPECT_EQ(renderer->WorldBounds().center, Vector3(0, 0, -20));
    parent->GetTransform()->SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);

    // A bigger mesh, then the same mesh with a new box, reach into the view from behind it.
    box->GetTransform()->SetPosition({0, 0, -10});
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    // Build gives a mesh of its own. Its bounds are changed below, which on the mesh from Shared
    // would reach the other cubes too.
    std::shared_ptr<Mesh> big = PrimitiveMesh::Build(PrimitiveType::Cube);
    // A depth of 30 around z = -10 spans -25 to 5, so it reaches in front of the camera.
    big->SetBounds(Bounds(Vector3::Zero(), Vector3(1, 1, 30)));
    box->GetComponent<MeshFilter>()->SetSharedMesh(big);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
    EXPECT_EQ(renderer->WorldBounds().Size(), Vector3(1, 1, 30));
    // Changed on the mesh itself, with no call on the renderer or the filter, so the module has to
    // notice that the mesh changed.
    big->SetBounds(Bounds(Vector3::Zero(), Vector3(1, 1, 1)));
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    big->SetBounds(Bounds(Vector3::Zero(), Vector3(1, 1, 30)));
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);

    // The mask alone would not hide the box, which is still on layer 0; it disappears once it
    // moves to layer 6.
    cam->SetCullingMask(~(1 << 6));
    box->SetLayer(6);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 0);
    box->SetLayer(0);
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 1);
}

// A renderer whose box follows its pose, counting how often the module reads it.
class CountedBox final : public RendererComponent {
public:
    Bounds WorldBounds() const override {
        // Counting inside a const method is why the field is mutable.
        ++reads;
        return Bounds(GetTransform()->Position(), Vector3::One());
    }
    // Adds no draws: visibility and reads are all that matter here.
    void CollectDraws(DrawSink&) const override {}
    // Tells the module that the box changes with the pose, which is what lets it leave the boxes
    // of unmoved objects unread.
    bool BoundsFollowPose() const override { return true; }
    mutable int reads = 0;
};

TEST_F(Culling, OnlyRenderersThatMovedOrChangedHaveTheirBoxesReadAgain) {
    GameObject* parent = GameObject::Create("Parent");
    std::vector<CountedBox*> boxes;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = GameObject::Create("Counted");
        // From z = 10 to 10 + 2 * 39 = 88, so all forty start inside the far plane of 100.
        go->GetTransform()->SetPosition({0, 0, 10.0f + 2.0f * float(i)});
        // Only box 3 hangs below the parent, so moving the parent must show up as a read of that
        // box alone.
        if (i == 3) go->GetTransform()->SetParent(parent->GetTransform());
        boxes.push_back(go->AddComponent<CountedBox>());
    }
    // The first frame places all the boxes. It is left out of the counting, which starts from zero
    // in each call below.
    Frame();
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 40);
    // Zeroes the counters, makes one change, steps a frame and returns the indices of the boxes
    // read, in rising order. Reads made by the change itself would be counted too.
    auto readsSince = [&](auto&& change) {
        for (CountedBox* b : boxes) b->reads = 0;
        change();
        Frame();
        std::vector<int> read;
        for (int i = 0; i < 40; ++i)
            if (boxes[size_t(i)]->reads > 0) read.push_back(i);
        return read;
    };
    EXPECT_EQ(readsSince([] {}), std::vector<int>{});
    // Culling against a moved camera works from the boxes already stored.
    EXPECT_EQ(readsSince([&] { cam->GetTransform()->SetPosition({0, 1, -5}); }), std::vector<int>{});
    // Box 7 goes from z = 24 to 224, past the far plane, which leaves 39 visible.
    EXPECT_EQ(readsSince([&] { boxes[7]->GetTransform()->Translate({0, 0, 200}); }), std::vector<int>{7});
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 39);
    // Box 3 ends at 16 - 100 = -84, behind the camera, which leaves 38.
    EXPECT_EQ(readsSince([&] { parent->GetTransform()->SetPosition({0, 0, -100}); }), std::vector<int>{3});
    EXPECT_EQ(render_->LastFrameStats().visibleRenderers, 38);
    EXPECT_EQ(readsSince([&] { boxes[9]->GetGameObject()->SetLayer(4); }), std::vector<int>{9});
    // Leaving and coming back places it again; one that left is not read.
    EXPECT_EQ(readsSince([&] {
                  // Off and on again within one frame still means a fresh read for box 11, while
                  // box 12 is moved after it has left and so is not read.
                  boxes[11]->SetEnabled(false);
                  boxes[11]->SetEnabled(true);
                  boxes[12]->SetEnabled(false);
                  boxes[12]->GetTransform()->Translate({1, 0, 0});
              }),
              std::vector<int>{11});
    // Done before the counters are zeroed, yet box 12 appears in the result, because the read
    // waits for the next frame.
    boxes[12]->SetEnabled(true);
    EXPECT_EQ(readsSince([&] { boxes[5]->GetTransform()->SetLocalScale({2, 2, 2}); }), (std::vector<int>{5, 12}));
}

TEST_F(Culling, OpaqueKeysChangeOnlyWithTheirRendererNotWithTheView) {
    std::vector<GameObject*> boxes;
    // Six columns by five rows, each box one unit deeper than the last, from z = 10 to 39.
    for (int i = 0; i < 30; ++i) boxes.push_back(Box({float(i % 6) - 3, float(i / 6) - 2, 10.0f + float(i)}));
    Frame();
    // Each box gets its key once, in the frame in which it first appears.
    EXPECT_EQ(render_->LastFrameStats().rekeyedRenderers, 30);
    for (int i = 0; i < 5; ++i) {
        // Camera and boxes both move, so a key that held view distance or position would have to
        // be made again here.
        cam->GetTransform()->SetPositionAndRotation({float(i), 0, float(-i)}, Quaternion::Euler(0, float(i), 0));
        boxes[size_t(i)]->GetTransform()->Translate({0, 0.5f, 0});
        Frame();
        EXPECT_EQ(render_->LastFrameStats().rekeyedRenderers, 0) << "moving keeps the keys";
    }
    // The material is part of the key, so swapping it re-keys this one renderer and leaves the
    // other 29 alone.
    boxes[4]->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit/Color"));
    Frame();
    EXPECT_EQ(render_->LastFrameStats().rekeyedRenderers, 1);
    const auto& s = render_->LastFrameStats();
    EXPECT_EQ(s.opaqueItems, s.visibleRenderers);
}

// Keeps where each opaque draw of the last frame was, in drawing order.
class RecordingRenderer final : public Renderer {
public:
    const char* Name() const override { return "recording"; }
    // Reported as a real renderer, so the module treats it as one that draws.
    bool IsNull() const override { return false; }
    // Emptied at the start of each frame, so the list can be read after a frame and holds the
    // draws of that frame alone.
    void BeginFrame(int32_t, int32_t) override { drawn.clear(); }
    void DrawCamera(const CameraFrame& f) override {
        // Sorted(i) walks the list in drawing order; the draws are recorded in the order a real
        // renderer would issue them.
        for (size_t i = 0; i < f.opaque->Size(); ++i)
            drawn.push_back({f.opaque->Sorted(i).bounds.center.z, f.opaque->Sorted(i).material});
    }
    void EndFrame() override {}
    void Blit(const Texture*, RenderTexture*, const Material*) override {}
    bool ReadPixels(RenderTexture*, int32_t, int32_t, int32_t, int32_t, ImageData&) override { return false; }
    void BindScreenTarget() override {}
    int64_t DrawCalls() const override { return 0; }
    struct Draw {
        float z;
        const Material* material;
    };
    std::vector<Draw> drawn;
};

TEST_F(Culling, OpaqueDrawsGoFromNearToFarCellsWhicheverWayTheViewTurns) {
    auto recorder = std::make_unique<RecordingRenderer>();
    // Kept before the move, because the module owns the renderer from then on. The pointer stays
    // good as long as the module keeps it.
    RecordingRenderer* rec = recorder.get();
    render_->SetRenderer(std::move(recorder));
    cam->SetFarClipPlane(500);
    const std::shared_ptr<Material> materials[] = {Material::Create("Standard"), Material::Create("Unlit/Color")};
    // Rows 40 m apart, each in a cell of its own, made in a shuffled order with mixed materials;
    // and a box wider than a cell, placed by its own depth.
    RandomStream random(5);
    std::vector<int> rows = {3, 0, 7, 5, 1, 8, 2, 6, 4};
    for (int i = 0; i < 30; ++i) {
        // Nine rows from z = 8 to 8 + 40 * 8 = 328. Thirty boxes go round them, so each row gets
        // three or four.
        const float z = 8.0f + 40.0f * float(rows[size_t(i) % rows.size()]);
        GameObject* go = Box({float(random.Range(1, 5)), float(random.Range(-2, 3)), z});
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(materials[random.Range(0, 2)]);
    }
    // Its z of 190 lies between the rows at 168 and 208, so its place in the order can be told
    // from theirs.
    Box({0, -4, 190})->GetTransform()->SetLocalScale({80, 1, 1});
    // Walks neighbouring draws and checks that z never runs the wrong way. Draws with the same z
    // share a row.
    auto check = [&](bool nearFirst) {
        ASSERT_EQ(rec->drawn.size(), 31u);
        for (size_t i = 1; i < rec->drawn.size(); ++i) {
            const auto& a = rec->drawn[i - 1];
            const auto& b = rec->drawn[i];
            EXPECT_TRUE(nearFirst ? a.z <= b.z : a.z >= b.z) << i;
            // Inside a cell, one material's draws follow each other.
            if (a.z == b.z && a.material != b.material) {
                // Once a row switches material, the earlier one must not come back later in that
                // row. A, A, B, B passes and A, B, A fails.
                for (size_t j = i + 1; j < rec->drawn.size() && rec->drawn[j].z == a.z; ++j)
                    EXPECT_NE(rec->drawn[j].material, a.material) << j;
            }
        }
    };
    Frame();
    check(true);
    // Seen from z = 400 looking back, the nearest row is the one with the largest z, so the same
    // boxes must now come in falling z.
    cam->GetTransform()->SetPositionAndRotation({0, 0, 400}, Quaternion::Euler(0, 180, 0));
    Frame();
    check(false);
    EXPECT_EQ(render_->LastFrameStats().rekeyedRenderers, 0) << "turning round re-keys nothing";
}

TEST_F(Culling, TheSunCastsOnlyWhatLiesInItsViewOfTheShadowedVolume) {
    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->GetTransform()->SetEulerAngles({90, 0, 0});  // straight down
    Light* sun = sunGo->AddComponent<Light>();
    sun->SetType(LightType::Directional);
    sun->SetShadows(LightShadows::Hard);
    Box({0, 0, 20});
    // Outside the camera's own view, yet counted: a caster has to be kept when its shadow can fall
    // on what the camera sees. With the box in view that makes two.
    Box({0, 50, 20});     // above, between the sun and the view: casts into it
    Box({0, 0, -500});    // far behind the camera
    Box({1500, 0, 20});   // far aside
    Frame();
    EXPECT_EQ(render_->LastFrameStats().shadowCasters, 2);
}

// Does without the fixture, since the fixture turns on preparing for the null renderer, and this
// test needs to see the module both without it and with it.
TEST(HeadlessDrawing, TheNullRendererPreparesNoDrawsWhileCamerasStillAnswer) {
    Screen::SetSize(320, 240);
    Engine engine(EngineOptions{true});
    RenderModule* render = testsupport::AddDrawingModules(engine);
    ASSERT_TRUE(render->GetRenderer().IsNull());
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    GameObject* box = Box({0, 0, 10});
    engine.Step(1.0 / 60.0);
    // The box stands right in front of the camera, so the zeros come from skipping the preparation
    // and not from culling.
    EXPECT_EQ(render->LastFrameStats().visibleRenderers, 0);
    EXPECT_EQ(render->LastFrameStats().opaqueItems, 0);
    EXPECT_FALSE(box->GetComponent<MeshRenderer>()->IsVisible());
    // A point straight ahead lands in the middle of the 320 by 240 screen, with its distance from
    // the camera as z.
    const Vector3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(p.x, 160, 0.01f);
    EXPECT_NEAR(p.y, 120, 0.01f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    // The planes are worked out from the camera on request, so game code can still test visibility
    // when no draws are prepared.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(GeometryUtility::CalculateFrustumPlanes(*cam),
                                                box->GetComponent<MeshRenderer>()->WorldBounds()));
    render->SetPrepareWithoutDrawing(true);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(render->LastFrameStats().visibleRenderers, 1);
    EXPECT_TRUE(box->GetComponent<MeshRenderer>()->IsVisible());
    // The screen size is global and no fixture restores it here, so the test has to.
    Screen::Reset();
}

using DynamicRenderers = RenderTest;

TEST_F(DynamicRenderers, ALineBuildsTwoVerticesPerPointWithWidthAndColourAlongIt) {
    GameObject* go = GameObject::Create("Line");
    auto* line = go->AddComponent<LineRenderer>();
    const Vector3 pts[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    line->SetPositions(pts);
    line->SetWidth(1.0f, 0.0f);
    line->SetColors(Color::Red(), Color::Blue());
    Frame();
    const Mesh& m = line->BuiltMesh();
    ASSERT_EQ(m.VertexCount(), 6);
    // Two segments between three points, with six indices each.
    EXPECT_EQ(m.GetTriangles(0).size(), 12u);
    // As with stretched particles, the length of the normal carries half the width. At the middle
    // point the width is 0.5, so the length is 0.25.
    EXPECT_NEAR(m.Normals()[0].Magnitude(), 0.5f, 1e-5f);   // half the start width
    EXPECT_NEAR(m.Normals()[2].Magnitude(), 0.25f, 1e-5f);  // halfway
    // Vertices 4 and 5 belong to the third point, where the end colour applies.
    EXPECT_EQ(m.Colors()[4], Color::Blue());
    EXPECT_EQ(m.UV()[0].y, -1.0f);
    EXPECT_EQ(m.UV()[1].y, 1.0f);
    line->SetLoop(true);
    Frame();
    // Closing the loop repeats the first point at the end: four points, eight vertices.
    EXPECT_EQ(line->BuiltMesh().VertexCount(), 8);
}

TEST_F(DynamicRenderers, ATrailDropsOldPointsAndClearsWhenDeactivated) {
    GameObject* go = GameObject::Create("Trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->SetTime(0.5f);
    trail->SetMinVertexDistance(0.1f);
    for (int i = 0; i < 30; ++i) {
        // Half a unit per frame is more than the minimum distance of 0.1, so each frame leaves a
        // new point.
        go->GetTransform()->SetPosition({i * 0.5f, 0, 0});
        Frame();
    }
    // 0.5 s at 60 fps keeps about 30 frames of points, one per move.
    EXPECT_GE(trail->PositionCount(), 28);
    EXPECT_LE(trail->PositionCount(), 32);
    for (int i = 0; i < 60; ++i) Frame();  // standing still: everything but the head ages out
    // 60 frames are a full second, twice the trail's time of 0.5 s.
    EXPECT_LE(trail->PositionCount(), 2);
    go->SetActive(false);
    // Read without another frame, so the points go as part of the deactivation itself.
    EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(DynamicRenderers, TextMeshesBuildOneQuadPerVisibleGlyphWithTheCjkAtlas) {
    // Asserted first so that a missing layer stops the test here, before the label is built.
    ASSERT_NE(ImGuiLayer::Get(), nullptr);
    GameObject* go = GameObject::Create("Label");
    auto* text = go->AddComponent<TextMesh>();
    text->SetText("Hi 你好\nA");
    text->SetAnchor(TextAnchor::MiddleCenter);
    Frame();
    // Five glyphs, H, i, the two Chinese characters and A, each with its own four vertices.
    EXPECT_EQ(text->BuiltMesh().VertexCount(), 5 * 4);  // the space and the line break draw nothing
    EXPECT_NEAR(text->BuiltMesh().GetBounds().center.x, 0, 0.2f);
    // No material was assigned, so the component supplies one, with the glyph texture already set
    // on it.
    EXPECT_NE(text->SharedMaterial(), nullptr);
    EXPECT_NE(text->SharedMaterial()->MainTexture(), nullptr);
}

TEST_F(DynamicRenderers, DebugLinesLastTheirDurationInDebugBuildsOnly) {
    // Forces the answer to whether this is a debug build, so both cases can be tested in any
    // build.
    Platform::SetDebugBuildForTest(true);
    // A duration of zero lasts for one drawn frame, while the ray below asks for 0.1 s, which is
    // six frames.
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red(), 0.0f);
    Debug::DrawRay({0, 0, 0}, {0, 1, 0}, Color::Green(), 0.1f);
    EXPECT_EQ(Debug::Lines().size(), 2u);
    Frame();
    EXPECT_EQ(Debug::Lines().size(), 1u);  // the one-frame line went after being drawn
    // Seven frames have passed since the calls by the end of this loop, more than the ray's 0.1 s.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(Debug::Lines().size(), 0u);
    Platform::SetDebugBuildForTest(false);
    Debug::DrawLine({0, 0, 0}, {1, 0, 0});
    // Outside debug builds the call is dropped at once, so no lines gather that would never be
    // drawn.
    EXPECT_EQ(Debug::Lines().size(), 0u);
    // An empty value takes the override away again; left in place, it would reach the tests that
    // run later.
    Platform::SetDebugBuildForTest(std::nullopt);
}

TEST(QualitySettings, LowLevelsBehaveAsSixAndIndicesAreClamped) {
    struct Case {
        int32_t set;
        int32_t level;
        const char* effective;
    } cases[] = {{-3, 0, "Low"}, {0, 0, "Low"}, {5, 5, "Low"}, {6, 6, "Low"},
                 {7, 7, "Medium"}, {9, 9, "Ultra"}, {42, 9, "Ultra"}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.set);
        // The stored level and the settings in use are two things. Level 5 is reported as 5 but
        // acts as 6, named Low; out-of-range values are clamped first, -3 to 0 and 42 to 9.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level) << c.set;
        EXPECT_STREQ(QualitySettings::Current().name, c.effective) << c.set;
    }
    EXPECT_EQ(QualitySettings::Names().size(), 10u);
    QualitySettings::Reset();
}

TEST(RenderSettings, FogFactorFollowsTheMode) {
    // The settings are global, so the test starts from the defaults and puts them back at its end.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000), 0.0f);  // off
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(10);
    RenderSettings::SetFogEndDistance(110);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(5), 0.0f);
    // No mode has been set yet, so the default here is linear: (60 - 10) / (110 - 10) = 0.5.
    // Distances before the start give 0 and those past the end 1.
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(60), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(500), 1.0f);
    RenderSettings::SetFogMode(FogMode::Exponential);
    RenderSettings::SetFogDensity(0.1f);
    // Density times distance is 0.1 * 10 = 1, so the factor is 1 - 1/e, about 0.632. Start and end
    // no longer count.
    EXPECT_NEAR(RenderSettings::FogFactor(10), 1.0f - std::exp(-1.0f), 1e-5f);
    RenderSettings::Reset();
}

using SteadyDrawing = RenderTest;

TEST_F(SteadyDrawing, AWarmSceneDrawsFramesWithoutAllocating) {
    MakeCamera({0, 5, -20})->GetGameObject()->SetTag("MainCamera");
    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->GetTransform()->SetEulerAngles({50, 30, 0});
    auto* sun = sunGo->AddComponent<Light>();
    sun->SetType(LightType::Directional);
    sun->SetShadows(LightShadows::Soft);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->AddComponent<Light>()->SetType(LightType::Point);
    // A grid of 20 columns by 10 rows, x from -10 to 9 and z from 0 to 18.
    for (int i = 0; i < 200; ++i) Box({float(i % 20) - 10, 0, float(i / 20) * 2});
    GameObject* fx = GameObject::Create("Smoke");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->Main().maxParticles = 200;
    ps->Emission().rateOverTime = 100;
    GameObject* mover = GameObject::Create("Mover");
    mover->AddComponent<TrailRenderer>()->SetTime(0.3f);
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    GameObject* p = GameObject::Create("Blob");
    p->GetTransform()->SetPosition({0, 2, 0});
    p->GetTransform()->SetEulerAngles({90, 0, 0});
    p->AddComponent<Projector>();
    RenderSettings::SetFog(true);
    int frame = 0;
    // Moves the trail and reshapes the line each frame, so geometry that is rebuilt is measured
    // along with the boxes that stand still.
    auto step = [&] {
        ++frame;
        mover->GetTransform()->SetPosition({std::sin(frame * 0.1f) * 5, 1, 0});
        // Lives on the stack, so the test's own step adds nothing to the count.
        const Vector3 pts[] = {{0, 0, 0}, {1, float(frame % 7), 2}};
        line->SetPositions(pts);
        Frame();
    };
    // The warm-up is four seconds: at 100 particles a second it is long enough to fill the cap of
    // 200.
    for (int i = 0; i < 240; ++i) step();  // particles reach their cap, lists their size
    // Created after the warm-up, since growing lists and buffers to their working size is allowed
    // to allocate.
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 120; ++i) step();
    EXPECT_EQ(counter.Count(), 0);
    // Guards the zero above: a scene that drew almost nothing would pass the allocation check
    // without proving anything.
    EXPECT_GT(render_->LastFrameStats().visibleRenderers, 50);
    EXPECT_GT(ps->ParticleCount(), 50);
}

}  // namespace
