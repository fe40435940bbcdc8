#include "content/ui/GameScreenContent.h"

#include "content/ui/UIWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MenuPanelManager.h"
#include "game/economy/LevelManager.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/PlayerInfoDisplayBase.h"
#include "game/hud/UIGame.h"
#include "game/hud/UniversalYesNoPanel.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::TextAnchor;
using GlobalComponent::PlayerInfoType;

namespace {

const Color kPanel(0.05f, 0.07f, 0.12f, 0.82f);
const Color kButton(0.16f, 0.42f, 0.78f, 1.0f);
const Color kNo(0.55f, 0.18f, 0.18f, 1.0f);
const Color kGold(1.0f, 0.85f, 0.3f, 1.0f);

void AddCounter(engine::GameObject* parent, const char* name, PlayerInfoType type, const char* before, float y,
                const Color& accent) {
    engine::GameObject* box =
        W::MakePanel(name, parent, {1, 1}, {1, 1}, {1, 1}, {-20, y}, {260, 48}, kPanel);
    W::MakePanel("Accent", box, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {8, 0}, accent);
    auto* display = box->AddComponent<PlayerIntInfoDisplay>();
    display->InfoType = type;
    display->BeforeText = before;
    display->TextLink = W::MakeText("Value", box, before, 28, Color::White(), TextAnchor::MiddleCenter);
}

}  // namespace

engine::GameObject* AddYesNoDialog(engine::Scene&) {
    engine::GameObject* canvas = W::MakeCanvas("YesNoCanvas", 100);
    auto* dialog = canvas->AddComponent<UniversalYesNoPanel>();
    engine::Handle<UniversalYesNoPanel> d(dialog);

    auto layout = [&](const char* name, engine::Handle<engine::GameObject>& content,
                      engine::Handle<engine::GameObject>& headerContent, engine::Handle<engine::Text>& header,
                      engine::Handle<engine::Text>& message) {
        engine::GameObject* root = W::MakePanel(name, canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                                Color(0, 0, 0, 0.55f));
        engine::GameObject* box = W::MakePanel("Box", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                               {640, 340}, Color(0.09f, 0.11f, 0.18f, 0.97f));
        engine::GameObject* head = W::MakePanel("Header", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 70},
                                                Color(0.16f, 0.42f, 0.78f, 1));
        header = W::MakeText("HeaderText", head, "", 34, Color::White(), TextAnchor::MiddleCenter);
        engine::GameObject* body = W::MakeRect("Body", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-60, -170});
        message = W::MakeText("MessageText", body, "", 28, Color::White(), TextAnchor::MiddleCenter);
        message->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
        content = root;
        headerContent = head;
        return box;
    };
    engine::GameObject* plain =
        layout("Content", dialog->Content, dialog->HeaderContent, dialog->HeaderText, dialog->MessageText);
    dialog->YesButton = W::MakeButton("YesButton", plain, "是", {0.5f, 0}, {-130, 60}, {200, 64}, kButton, [d] {
        if (auto* p = d.Get()) p->YesClick();
    });
    W::MakeButton("NoButton", plain, "否", {0.5f, 0}, {130, 60}, {200, 64}, kNo, [d] {
        if (auto* p = d.Get()) p->NoClick();
    });
    engine::GameObject* model = layout("ModelContent", dialog->ModelContent, dialog->ModelHeaderContent,
                                       dialog->ModelHeaderText, dialog->ModelMessageText);
    W::MakeButton("YesButton", model, "是", {0.5f, 0}, {-130, 60}, {200, 64}, kButton, [d] {
        if (auto* p = d.Get()) p->YesClick();
    });
    W::MakeButton("NoButton", model, "否", {0.5f, 0}, {130, 60}, {200, 64}, kNo, [d] {
        if (auto* p = d.Get()) p->NoClick();
    });
    dialog->VideoImg = W::MakePanel("VideoImg", model, {1, 1}, {1, 1}, {1, 1}, {-12, -82}, {56, 40}, kGold);
    engine::GameObject* ad = layout("ADModelContent", dialog->ADModelContent, dialog->ADModelHeaderContent,
                                    dialog->ADModelHeaderText, dialog->ADModelMessageText);
    W::MakeButton("YesButton", ad, "是", {0.5f, 0}, {-130, 60}, {200, 64}, kButton, [d] {
        if (auto* p = d.Get()) p->YesClick();
    });
    W::MakeButton("NoButton", ad, "否", {0.5f, 0}, {130, 60}, {200, 64}, kNo, [d] {
        if (auto* p = d.Get()) p->NoClick();
    });
    dialog->Content->SetActive(false);
    dialog->ModelContent->SetActive(false);
    dialog->ADModelContent->SetActive(false);
    return canvas;
}

engine::GameObject* AddGameScreen(engine::Scene& scene) {
    // The counters stand in every play scene; the first copy is kept across loads.
    if (!GlobalComponent::PlayerInfoManager::Instance())
        engine::GameObject::Create("PlayerInfoManager")->AddComponent<GlobalComponent::PlayerInfoManager>();
    engine::GameObject::Create("LevelManager")->AddComponent<GlobalComponent::LevelManager>();

    engine::GameObject* canvas = W::MakeCanvas("GameScreenCanvas", 10);
    auto* panels = canvas->AddComponent<GlobalComponent::MenuPanelManager>();
    auto* game = canvas->AddComponent<UIGame>();
    game->PanelManager = panels;
    engine::Handle<UIGame> g(game);

    engine::GameObject* hud = W::MakeRect("HUD", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panels->FirstOpen = hud;
    AddCounter(hud, "Money", PlayerInfoType::Money, "金钱 ", -20, Color(0.3f, 0.85f, 0.35f, 1));
    AddCounter(hud, "Gems", PlayerInfoType::Gems, "钻石 ", -76, Color(0.35f, 0.8f, 1.0f, 1));
    AddCounter(hud, "Level", PlayerInfoType::LvL, "等级 ", -132, kGold);
    engine::GameObject* expBox =
        W::MakePanel("Experience", hud, {1, 1}, {1, 1}, {1, 1}, {-20, -188}, {260, 40}, kPanel);
    auto* exp = expBox->AddComponent<PlayerExperienceDisplay>();
    exp->SliderLink = W::MakeSlider("ExpBar", expBox, {0.5f, 0.5f}, {0, 0}, {250, 30}, Color(0.0f, 0.8f, 0.0f, 1));
    exp->SliderLink->SetInteractable(false);
    exp->TextLink = W::MakeText("ExpText", expBox, "", 22, Color::White(), TextAnchor::MiddleCenter);

    engine::GameObject* pausePanel =
        W::MakePanel("PausePanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.6f));
    W::MakeText("Title", W::MakeRect("TitleRect", pausePanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150},
                                     {600, 90}),
                "暂停", 64, Color::White(), TextAnchor::MiddleCenter);
    engine::Handle<GlobalComponent::MenuPanelManager> pm(panels);
    engine::Handle<engine::GameObject> hudH(hud);
    W::MakeButton("ResumeButton", pausePanel, "继续", {0.5f, 0.5f}, {0, 20}, {320, 72}, kButton, [g, pm, hudH] {
        if (auto* p = pm.Get()) p->OpenPanel(hudH.Get());
        if (auto* u = g.Get()) u->Resume();
    });
    W::MakeButton("MenuButton", pausePanel, "返回菜单", {0.5f, 0.5f}, {0, -80}, {320, 72}, kNo, [g] {
        if (auto* u = g.Get()) u->ExitInMenu();
    });
    pausePanel->SetActive(false);
    game->PausePanel = pausePanel;
    engine::Handle<engine::GameObject> pauseH(pausePanel);
    W::MakeButton("PauseButton", hud, "暂停", {0, 1}, {90, -50}, {140, 64}, kPanel, [g, pm, pauseH] {
        if (auto* u = g.Get()) u->Pause();
        if (auto* p = pm.Get()) p->OpenPanel(pauseH.Get());
    });

    // The feed: a column on the left; lines are copies of an inactive template.
    engine::GameObject* feedPanel = W::MakeRect("InGameLogPanel", hud, {0, 0.5f}, {0, 0.5f}, {0, 1}, {30, 180},
                                                {600, 300});
    engine::GameObject* start = W::MakeRect("StartTextPosition", feedPanel, {0, 1}, {0, 1}, {0, 1}, {0, 0},
                                            {600, 56});
    engine::GameObject* sample = W::MakeRect("FeedLine", canvas, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {600, 56});
    auto* sampleText = sample->AddComponent<engine::Text>();
    sampleText->SetFontSize(30);
    sampleText->SetAlignment(TextAnchor::MiddleLeft);
    sampleText->SetRaycastTarget(false);
    sampleText->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    sample->SetActive(false);
    auto* feed = canvas->AddComponent<GlobalComponent::InGameLogManager>();
    feed->TextSample = sampleText;
    feed->InGameLogPanel = feedPanel;
    feed->StartTextPosition = engine::RectTransform::Find(start);
    feed->StartedShowTime = 0.6f;
    feed->MessageLifeTime = 5.0f;

    AddYesNoDialog(scene);
    return canvas;
}

}  // namespace Game::UI
