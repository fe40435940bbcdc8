// Draws posed humanoids through OpenGL (offscreen) and checks that their parts sit on their
// bones in their clothing colours. Skips when no GL context can be made.
#include <optional>

#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidSkeleton.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;
using Content::BipedBone;
using Content::HumanoidSkeleton;
using testsupport::Picture;
using testsupport::Rgb;

namespace {

// Five figures built from one look stand in a row, each frozen by sampling a different clip once.
// After two frames a single picture is captured, and each figure's bones are projected through the
// same camera that drew it to find the pixels to read. SetUp registers the clips, which has to
// happen before Person looks them up by name.
constexpr int32_t kW = 640, kH = 360;

class HumanoidDrawing : public rendertest::RenderTest {
protected:
    void SetUp() override {
        if (!Start(true, kW, kH))
            SKIP_OR_FAIL_WITHOUT_DRAWING("no OpenGL context (needs a display or the offscreen driver)");
        Content::HumanoidClips::Register();
    }
    GameObject* Person(const char* clip, float phase, float x, const Content::HumanoidLook& look) {
        GameObject* root = GameObject::Create("Person");
        HumanoidSkeleton::BuildModel(*root, look);
        root->GetTransform()->SetPosition({x, 0, 0});
        root->GetTransform()->SetEulerAngles({0, 180, 0});  // facing the camera
        auto c = AnimationClipLibrary::Find(std::string("Humanoid/") + clip);
        // An ASSERT can't be used in a function that returns a value, so a missing clip is
        // recorded as a failure and the figure is returned unposed.
        EXPECT_TRUE(c) << clip;
        // Phase is a fraction of the clip, not seconds: 0.25 of a clip lasting 2 s samples it at
        // 0.5 s.
        if (c) c->SampleAnimation(*root, phase * c->Length());
        return root;
    }
    std::optional<Picture> Capture() {
        std::optional<Picture> pic = testsupport::CaptureFrame(*engine_, folder.Path() / "people.png");
        // Bone positions are projected for a kW by kH view, so a picture of another size would be
        // read at the wrong pixels. It counts as no picture, which stops the test.
        if (!pic || pic->w != kW || pic->h != kH) return std::nullopt;
        return pic;
    }
    test::TempFolder folder{"humanoids"};
};

TEST_F(HumanoidDrawing, PosedPeopleShowTheirPartsOnTheirBones) {
    const Vector3 target(0, 1, 0);
    Camera* cam = MakeCamera({0, 1.2f, 7}, &target);
    cam->SetClearFlags(CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(Color(0.1f, 0.1f, 0.1f, 1));
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform()->SetEulerAngles({40, 200, 0});
    sun->AddComponent<Light>()->SetType(LightType::Directional);
    RenderSettings::SetAmbientLight(Color(0.5f, 0.5f, 0.5f, 1));

    Content::HumanoidLook look;
    look.shirt = Color(0.9f, 0.1f, 0.1f);     // red
    look.trousers = Color(0.1f, 0.1f, 0.9f);  // blue
    look.skin = Color(0.1f, 0.9f, 0.1f);      // green, to tell it apart
    const struct {
        const char* clip;
        float phase;
    } poses[] = {{"Idle", 0}, {"Walk", 0.25f}, {"Run", 0.5f}, {"PunchRight1", 0.45f}, {"AimIdle", 0}};
    std::vector<GameObject*> people;
    float x = -3;
    for (auto& p : poses) {
        people.push_back(Person(p.clip, p.phase, x, look));
        x += 1.5f;
    }
    Frames(2);
    auto px = Capture();
    ASSERT_TRUE(px);
    for (size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(poses[i].clip);
        Transform* root = people[i]->GetTransform();
        auto screen = [&](BipedBone b, Vector3 local) {
            // The offset is in the bone's own space, so the point read moves and turns with the
            // pose. Searching below this figure's root keeps the five identical skeletons apart.
            return cam->WorldToScreenPoint(root->Find(HumanoidSkeleton::Path(b))->TransformPoint(local));
        };
        const Rgb head = px->ScreenAround(screen(BipedBone::Head, {0, 0.11f, 0.05f}), 1);
        const Rgb chest = px->ScreenAround(screen(BipedBone::Spine1, {0, 0.13f, 0.1f}), 1);
        const Rgb thigh = px->ScreenAround(screen(BipedBone::LThigh, {0, -0.2f, 0}), 1);
        EXPECT_GT(head.g, head.r + 40) << "skin at the head";
        EXPECT_GT(chest.r, chest.b + 40) << "shirt on the chest";
        EXPECT_GT(thigh.b, thigh.r + 40) << "trousers on the thigh";
        // Figures stand 1.5 apart, so 0.7 to the side falls in the gap: for the one at -3 it is
        // -2.3, with the next at -1.5.
        const Rgb beside = px->ScreenAround(cam->WorldToScreenPoint(root->Position() + Vector3(0.7f, 1.0f, 0)), 1);
        EXPECT_LT(beside.r + beside.g + beside.b, 120) << "background beside the figure";
    }
}

}  // namespace
