// Baked-light records: saved from the mesh renderers below a template and written back into
// a copy when it is created.
#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/PrefabLightmapData.h"
#include "tests/game/core/CoreTestFixture.h"

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vector4;
using Game::Effects::PrefabLightmapData;

class PrefabLightmapDataTest : public coretest::CoreTest {};

TEST_F(PrefabLightmapDataTest, ACopyGetsTheRecordedIndicesAndOffsetsBack) {
    GameObject* root = GameObject::Create("Kiosk");
    root->SetActive(false);
    auto* data = root->AddComponent<PrefabLightmapData>();
    auto* roof = root->AddComponent<MeshRenderer>();
    GameObject* sign = GameObject::Create("Sign");
    sign->GetTransform()->SetParent(root->GetTransform(), false);
    sign->SetActive(false);  // inactive parts are recorded too
    auto* signRenderer = sign->AddComponent<MeshRenderer>();
    roof->SetLightmapIndex(2);
    roof->SetLightmapScaleOffset(Vector4(0.5f, 0.5f, 0, 0.25f));
    signRenderer->SetLightmapIndex(3);
    signRenderer->SetLightmapScaleOffset(Vector4(0.25f, 0.25f, 0.5f, 0));
    data->SaveLightmap();
    ASSERT_EQ(data->m_RendererInfo.size(), 2u);

    // What a copy spawned at run time would carry: the renderers' own values lost.
    roof->SetLightmapIndex(-1);
    signRenderer->SetLightmapIndex(-1);
    signRenderer->SetLightmapScaleOffset(Vector4(1, 1, 0, 0));
    GameObject* copy = engine::Instantiate(root);
    copy->SetActive(true);
    auto* copyRoof = copy->GetComponent<MeshRenderer>();
    auto* copySign = copy->GetTransform()->Find("Sign")->GetGameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(copyRoof->LightmapIndex(), 2);
    EXPECT_EQ(copyRoof->LightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0.25f));
    EXPECT_EQ(copySign->LightmapIndex(), 3);
    EXPECT_EQ(copySign->LightmapScaleOffset(), Vector4(0.25f, 0.25f, 0.5f, 0));
    // The original keeps what it was given since.
    EXPECT_EQ(signRenderer->LightmapIndex(), -1);
}

}  // namespace
