/*
 * Builds the loading canvas in code and fills in the fields of the AsyncSceneLoader placed on it:
 * two plain textures, the tip plate, its text and the list of tips. No load starts here. The menu
 * hands the returned loader to the controller that loads the game scene.
 */
#include "content/ui/LoadingScreenContent.h"

#include "content/ui/UIWidgets.h"
#include "engine/ui/Image.h"
#include "engine/math/Color.h"
#include "engine/object/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/core/LoadSceneController.h"

namespace Game::UI {

namespace W = Game::Content::UIWidgets;

const std::vector<std::string>& LoadingTips() {
    // Built on the first call and shared by later ones, so the returned reference does not dangle.
    static const std::vector<std::string> tips{
        "提示：完成任务可以获得金钱和经验。",
        "提示：驾驶车辆时注意躲避警察的追捕。",
        "提示：在商店购买武器和弹药，让你变得更强大。",
        "提示：生命值低时寻找医疗包恢复体力。",
        "提示：地图上的标记会指引你找到下一个任务。",
        "提示：升级技能可以提高你的战斗能力。",
    };
    return tips;
}

namespace {
// One flat colour looks the same at any stretch, so 4 by 4 pixels are enough.
std::shared_ptr<engine::Texture2D> Solid(const engine::Color& c) {
    auto tex = std::make_shared<engine::Texture2D>(4, 4);
    tex->Fill(c);
    tex->Apply();
    return tex;
}
}  // namespace

GlobalComponent::AsyncSceneLoader* AddLoadingScreen(engine::Scene&) {
    engine::GameObject* canvas = W::MakeCanvas("LoadingCanvas", 50);
    auto* loader = canvas->AddComponent<GlobalComponent::AsyncSceneLoader>();
    loader->back = Solid({0.15f, 0.15f, 0.18f, 1});
    loader->bar = Solid({0.95f, 0.70f, 0.15f, 1});
    // The tip on a dark plate under the bar, so the skyline's lit windows never show through it.
    engine::GameObject* root = W::MakePanel("TipRoot", canvas, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {1000, 72},
                                            engine::Color(0.05f, 0.07f, 0.13f, 1));
    root->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // With stretched anchors the size is added to the plate's own: 1000 - 40 by 72 - 12 leaves 960
    // by 60 for the text.
    engine::GameObject* body = W::MakeRect("TipBody", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -12});
    engine::Text* tip = W::MakeText("TipText", body, "", 30, engine::Color::White(), engine::TextAnchor::MiddleCenter);
    tip->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
    root->SetActive(false);
    loader->TipRoot = root;
    loader->tipText = tip;
    loader->Tips = LoadingTips();
    return loader;
}

}  // namespace Game::UI
