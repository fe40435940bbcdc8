/*
 * Builds the main menu in code: one canvas with two backgrounds and the main, settings, levels,
 * loading and tutorial panels, plus helper objects for loading scenes, converting stored data and
 * checking performance. The small helpers each make one piece, and AddMenuScreen joins the pieces
 * through listeners and public pointer fields. The loader, the panel switch, the sound manager and
 * UIMenu come first, because the panels are built with pointers to them. Clicks then reach either
 * the panel switch or UIMenu. The closing steps rely on the panel switch having been added before
 * them.
 */
#include "content/ui/MenuContent.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/ui/LoadingScreenContent.h"
#include "content/ui/PlayerCountersContent.h"
#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Color.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppControls.h"
#include "game/core/BackButton.h"
#include "game/core/BaseSoundController.h"
#include "game/core/LevelButtonController.h"
#include "game/core/LevelSelectManager.h"
#include "game/core/LoadSceneController.h"
#include "game/core/LocalSoundManager.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/MenuPreSetter.h"
#include "game/core/PerformanceDetectingManager.h"
#include "game/core/QualityButton.h"
#include "game/core/QualitySlider.h"
#include "game/core/SoundButtonToggle.h"
#include "game/core/SoundManager.h"
#include "game/core/SoundSliderController.h"
#include "game/economy/SyncStoredData.h"
#include "game/hud/UIMenu.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;
using GlobalComponent::SoundManager;

namespace {

using namespace Game::Content::UIPalette;

// One key serves the check, the registration and the lookup in AddLevelsPanel.
constexpr const char* kLevelButtonTemplate = "Prefab/UI/LevelButton";
// At three columns six tiles take two rows. A seventh would need a third row, 3 * 130 + 2 * 40 =
// 470 high, while the grid area is 320.
constexpr int32_t kLevelsCount = 6;
// BuildLevelButton places star i at (i - 1) * 40, which centres a row of three; another count
// needs another offset.
constexpr int32_t kStarsPerLevel = 3;

const Color kShade(0.02f, 0.04f, 0.09f, 0.32f);
// Lies over kShade, so with plain alpha blending about 0.68 * 0.70 = 48 percent of the city comes
// through behind the buttons, against 68 percent beside them.
const Color kColumn(0.0f, 0.0f, 0.0f, 0.30f);
const Color kBack(0.30f, 0.32f, 0.38f, 1.0f);

// A short tick: a fast-decaying 1.8 kHz tone.
std::shared_ptr<engine::AudioClip> MakeClickClip() {
    constexpr int32_t rate = 22050;
    // 22050 / 25 = 882 samples. The clip has one channel, so this is also the length of the data.
    constexpr int32_t samples = rate / 25;  // 40 ms
    std::vector<float> data(static_cast<size_t>(samples));
    for (int32_t i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / rate;
        // The sine starts at zero and the decay has brought the level down to about 0.6 * e^-4.8 =
        // 0.005 by the last sample, so neither end of the clip has a jump that would be heard as
        // an extra crack.
        data[static_cast<size_t>(i)] = 0.6f * std::exp(-t * 120.0f) * std::sin(2.0f * 3.14159265f * 1800.0f * t);
    }
    auto clip = engine::AudioClip::Create("MenuClick", samples, 1, rate);
    // If the clip could not be created, the null pointer goes back to the caller unfilled.
    if (clip) clip->SetData(data, 0);
    return clip;
}

// Anchors on opposite corners with a zero size make the panel follow its parent at any resolution.
GameObject* FullScreen(const char* name, GameObject* parent, const Color& color) {
    return W::MakePanel(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, color);
}

GameObject* Box(GameObject* panel, Vector2 size, const char* header) {
    // AddMenuScreen looks this object up by the name "Box" to attach the back buttons, so a new
    // name must be changed there too. Rows inside are placed from the box centre, while the header
    // takes the top 72 units: in the 600 high settings box that is everything above 228.
    GameObject* box = W::MakePanel("Box", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size, kBox);
    GameObject* head = W::MakePanel("Header", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 72}, kButton);
    W::MakeText("HeaderText", head, header, 36, Color::White(), TextAnchor::MiddleCenter);
    return box;
}

engine::Text* Label(const char* name, GameObject* parent, const char* text, Vector2 position, Vector2 size,
                    int32_t fontSize, const Color& color, TextAnchor align = TextAnchor::MiddleLeft) {
    // Makes two objects, a rect called name and a text called name + "Text" made with that rect as
    // its parent. The position runs from the parent's centre to the centre of the rect.
    GameObject* rect = W::MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return W::MakeText(std::string(name) + "Text", rect, text, fontSize, color, align);
}

// The title over the city: the game's name and a line under it.
void AddTitle(GameObject* background) {
    GameObject* title = W::MakeRect("Title", background, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {170, -50}, {640, 190});
    W::MakePanel("TitlePlate", title, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.02f, 0.03f, 0.08f, 0.55f));
    Label("TitleName", title, "超能英雄", {0, 28}, {620, 110}, 88, kGold, TextAnchor::MiddleCenter);
    Label("TitleLine", title, "城 市 守 护 者", {0, -56}, {620, 50}, 34, kSoft, TextAnchor::MiddleCenter);
}

// The menu background: the city shows through a light shade, with a darker column behind
// the buttons.
GameObject* AddMenuBackground(GameObject* canvas) {
    GameObject* bg = FullScreen("Background1", canvas, kShade);
    // Fixed 480 units wide at the left edge and as high as the screen; MenuButton places its
    // buttons by the same left edge.
    W::MakePanel("ButtonColumn", bg, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {480, 0}, kColumn);
    AddTitle(bg);
    return bg;
}

// The loading background: a night sky over a skyline, hidden until a game is started.
GameObject* AddLoadingBackground(GameObject* canvas) {
    GameObject* bg = FullScreen("Background2", canvas, Color(0.04f, 0.06f, 0.13f, 1));
    // The bands are opaque and overlap at the bottom, so the order of creation matters: the sky,
    // dusk up to 55 percent of the height, glow up to 32 percent, and the towers last.
    W::MakePanel("Dusk", bg, {0, 0}, {1, 0.55f}, {0.5f, 0}, {0, 0}, {0, 0}, Color(0.10f, 0.09f, 0.20f, 1));
    W::MakePanel("Glow", bg, {0, 0}, {1, 0.32f}, {0.5f, 0}, {0, 0}, {0, 0}, Color(0.28f, 0.16f, 0.22f, 1));
    GameObject* skyline = W::MakeRect("Skyline", bg, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 330});
    const float heights[] = {180, 260, 140, 300, 220, 160, 320, 200, 250, 150, 280, 190, 230, 170};
    // Taken from the array, so adding or removing a height also changes the width of the towers.
    const int32_t count = static_cast<int32_t>(std::size(heights));
    // Window places come from the indices, so the picture is the same on each run: tower 1, window
    // 2 sits at (7 + 26) % 50 - 25 = 8 across and -30 - 80 = -110 from the tower's top. The lowest
    // window ends 124 below the top, inside even the shortest tower of 140.
    for (int32_t i = 0; i < count; ++i) {
        const float x0 = static_cast<float>(i) / static_cast<float>(count);
        const float x1 = static_cast<float>(i + 1) / static_cast<float>(count);
        // Each tower is anchored to its own fourteenth of the width, and the -6 leaves a gap of 6
        // between neighbours. On a skyline 1400 wide a slot is 100 and its tower 94.
        GameObject* tower = W::MakePanel("Tower", skyline, {x0, 0}, {x1, 0}, {0.5f, 0}, {0, 0}, {-6, heights[i]},
                                         Color(0.02f, 0.03f, 0.06f, 1));
        // A few lit windows per tower.
        for (int32_t w = 0; w < 3; ++w)
            W::MakePanel("Window", tower, {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                         {static_cast<float>((i * 7 + w * 13) % 50 - 25), -30.0f - 40.0f * static_cast<float>(w)},
                         {10, 14}, Color(0.95f, 0.80f, 0.40f, 1));
    }
    Label("LoadingTitle", bg, "超能英雄", {0, 170}, {800, 120}, 80, kGold, TextAnchor::MiddleCenter);
    bg->SetActive(false);
    return bg;
}

// The level button template: a numbered tile with three stars.
void BuildLevelButton(GameObject& root) {
    // The same 200 by 130 as the grid cell in AddLevelsPanel; change the two together, since the
    // number and star areas below are shares of this size.
    engine::RectTransform::Of(&root)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 130});
    root.AddComponent<engine::Image>()->SetColor(kButton);
    auto* button = root.AddComponent<engine::Button>();
    auto* controller = root.AddComponent<GlobalComponent::LevelButtonController>();
    controller->Button = button;
    // By name, so that every copy calls its own controller.
    button->OnClick().AddPersistentListener(&root, "SelectLevel");
    GameObject* number = W::MakeRect("Number", &root, {0, 0.35f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    controller->LevelText = W::MakeText("LevelText", number, "1", 48, Color::White(), TextAnchor::MiddleCenter);
    // The lower 35 percent of the tile is 45.5 high, which holds the 28 high star slots with their
    // shift of 4.
    GameObject* stars = W::MakeRect("Stars", &root, {0, 0}, {1, 0.35f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A dark slot stays visible at each place, with a hidden gold star of the same centre over it.
    // Only the gold stars go to the controller, from left to right at -40, 0 and 40, so index 0 is
    // the leftmost.
    for (int32_t i = 0; i < kStarsPerLevel; ++i) {
        W::MakePanel("StarSlot", stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                     {static_cast<float>(i - 1) * 40.0f, 4}, {28, 28}, Color(0.05f, 0.1f, 0.2f, 1));
        GameObject* star = W::MakePanel("Star", stars, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {static_cast<float>(i - 1) * 40.0f, 4}, {24, 24}, kGold);
        star->GetComponent<engine::Image>()->SetRaycastTarget(false);
        star->SetActive(false);
        controller->Stars.push_back(engine::Handle<GameObject>(star));
    }
    // Done last, so the finished template does not itself show up as a button.
    root.SetActive(false);
}

// A row label, an on/off toggle and a volume slider, both on the channel.
void AddVolumeRow(GameObject* box, const char* name, const char* label, float y, SoundManager::SoundType type,
                  GlobalComponent::LocalSoundManager* sounds) {
    Label(name, box, label, {-330, y}, {160, 50}, 32, Color::White());
    // Made before the toggle, because the toggle's control needs a pointer to it. Across the row
    // the label ends at -250, the toggle covers -216 to -164 and the slider -130 to 310.
    engine::Slider* slider = W::MakeSlider(std::string(name) + "Slider", box, {0.5f, 0.5f}, {90, y}, {440, 36},
                                           Color(0.30f, 0.75f, 0.40f, 1));
    auto* sliderControl = slider->GetGameObject()->AddComponent<GlobalComponent::SoundSliderController>();
    sliderControl->SoundType = type;
    // Both rows share one sound manager, and the type picks the method. Whatever is not Music ends
    // up on the sound volume, so a further channel would need a branch of its own.
    if (type == SoundManager::SoundType::Music)
        slider->OnValueChanged().AddListener(sounds, &GlobalComponent::LocalSoundManager::SetMusicVolume);
    else
        slider->OnValueChanged().AddListener(sounds, &GlobalComponent::LocalSoundManager::SetSoundVolume);

    engine::Toggle* toggle =
        W::MakeToggle(std::string(name) + "Toggle", box, {0.5f, 0.5f}, {-190, y}, {52, 52}, kGold);
    auto* toggleControl = toggle->GetGameObject()->AddComponent<GlobalComponent::SoundButtonToggle>();
    toggleControl->Type = type;
    toggleControl->ValueSlider = slider;
    toggle->OnValueChanged().AddListener(toggleControl, &GlobalComponent::SoundButtonToggle::ToggleAction);
}

// One quality choice: a gold frame while it is the current level, dimmed otherwise.
void AddQualityButton(GameObject* box, const char* name, const char* label, GlobalComponent::QualityLvls lvl,
                      float x, float y) {
    engine::Button* button =
        W::MakeButton(name, box, label, {0.5f, 0.5f}, {x, y}, {120, 58}, kButton, nullptr);
    GameObject* go = button->GetGameObject();
    auto* quality = go->AddComponent<GlobalComponent::QualityButton>();
    quality->QualityLvl = lvl;
    // The menu has no quality manager: the choice is stored and applied at the next game start.
    quality->ApplyNow = false;
    button->OnClick().AddListener(quality, &GlobalComponent::QualityButton::SetQualityLvl);
    GameObject* on = W::MakeRect("OnState", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Each entry holds the two anchors and the size of one edge, in the order top, bottom, left,
    // right. The lower anchor doubles as the pivot, so each strip grows inwards: the top one has
    // its pivot at y = 1 and hangs 6 units down, the right one has it at x = 1 and reaches 6 units
    // to the left.
    for (auto [amin, amax, size] : {std::tuple{Vector2{0, 1}, Vector2{1, 1}, Vector2{0, 6}},
                                    std::tuple{Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 6}},
                                    std::tuple{Vector2{0, 0}, Vector2{0, 1}, Vector2{6, 0}},
                                    std::tuple{Vector2{1, 0}, Vector2{1, 1}, Vector2{6, 0}}}) {
        GameObject* edge = W::MakePanel("Frame", on, amin, amax, {amin.x, amin.y}, {0, 0}, size, kGold);
        edge->GetComponent<engine::Image>()->SetRaycastTarget(false);
    }
    GameObject* off = W::MakePanel("OffState", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.45f));
    // The shade covers the whole button, so it is kept out of raycasts and the button below still
    // receives the click.
    off->GetComponent<engine::Image>()->SetRaycastTarget(false);
    quality->OnStateObject = on;
    quality->OffStateObject = off;
}

// The sound manager must exist already, as both volume rows connect their sliders to it. The panel
// is returned still active; AddMenuScreen hides it.
GameObject* AddSettingsPanel(GameObject* canvas, GlobalComponent::LocalSoundManager* sounds) {
    GameObject* panel = FullScreen("SettingsPanel", canvas, Color(0, 0, 0, 0.45f));
    GameObject* box = Box(panel, {920, 600}, "设置");
    AddVolumeRow(box, "Sound", "音效", 170, SoundManager::SoundType::Sound, sounds);
    AddVolumeRow(box, "Music", "音乐", 90, SoundManager::SoundType::Music, sounds);

    Label("Quality", box, "画质", {-330, 0}, {160, 50}, 32, Color::White());
    using GlobalComponent::QualityLvls;
    // The centres are 140 apart and the buttons 120 wide, which leaves 20 between them.
    AddQualityButton(box, "QualityLow", "低", QualityLvls::Low, -150, 0);
    AddQualityButton(box, "QualityMid", "中", QualityLvls::Mid, -10, 0);
    AddQualityButton(box, "QualityHigh", "高", QualityLvls::High, 130, 0);
    AddQualityButton(box, "QualityUltra", "超高", QualityLvls::Ultra, 270, 0);

    Label("FarClip", box, "视距", {-330, -90}, {160, 50}, 32, Color::White());
    GameObject* farClip = W::MakeRect("FarClipSetting", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, -90},
                                      {440, 36});
    engine::Slider* farSlider = W::MakeSlider("FarClipSlider", farClip, {0.5f, 0.5f}, {0, 0}, {440, 36},
                                              Color(0.95f, 0.65f, 0.20f, 1));
    auto* quality = farClip->AddComponent<GlobalComponent::QualitySlider>();
    // Set for the same reason as on the quality buttons above.
    quality->ApplyNow = false;
    farSlider->OnValueChanged().AddListener(quality, &GlobalComponent::QualitySlider::ChangeValue);
    Label("FarClipNear", box, "近", {-160, -130}, {60, 36}, 22, kSoft, TextAnchor::MiddleCenter);
    Label("FarClipFar", box, "远", {300, -130}, {60, 36}, 22, kSoft, TextAnchor::MiddleCenter);
    return panel;
}

// Takes the panel switch and the loading panel as arguments because LevelSelectManager keeps
// pointers to both, so the caller has to create them first.
GameObject* AddLevelsPanel(GameObject* canvas, GlobalComponent::MenuPanelManager* panels, GameObject* loadingPanel) {
    GameObject* panel = FullScreen("LevelsPanel", canvas, Color(0, 0, 0, 0.45f));
    GameObject* box = Box(panel, {920, 560}, "选择关卡");
    GameObject* grid = W::MakeRect("LevelButtons", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10},
                                   {720, 320});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    // Three columns and two rows need 3 * 200 + 2 * 40 = 680 by 2 * 130 + 40 = 300, which fits the
    // 720 by 320 grid area.
    layout->SetCellSize({200, 130});
    layout->SetSpacing({40, 40});
    layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(3);
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    auto* levels = grid->AddComponent<GlobalComponent::LevelSelectManager>();
    levels->MenuPanelManager = panels;
    levels->LoadingPanel = loadingPanel;
    // The template may still be registered from an earlier build of the menu, so it is added only
    // when missing. This has to come before the lookup below.
    if (!engine::Templates::IsRegistered(kLevelButtonTemplate))
        engine::Templates::Register(kLevelButtonTemplate, &BuildLevelButton);
    engine::Handle<GameObject> tmpl = engine::Templates::Get(kLevelButtonTemplate);
    // The handle can be empty. The prefab is then not assigned here and an error is logged, but
    // the panel is still completed and returned.
    if (GameObject* t = tmpl.Get())
        levels->LevelButtonPrefab = t->GetComponent<GlobalComponent::LevelButtonController>();
    else
        engine::Log::Error("MenuContent: the level button template could not be built");
    levels->LevelsCount = kLevelsCount;
    return panel;
}

// UIMenu handles this panel, not the panel switch: the close button calls CloseTutorial, and
// AddMenuScreen stores the panel in the menu's TutorialPanel field.
GameObject* AddTutorialPanel(GameObject* canvas, UIMenu* menu) {
    GameObject* panel = FullScreen("TutorialPanel", canvas, Color(0, 0, 0, 0.55f));
    GameObject* box = Box(panel, {780, 520}, "教程");
    struct Line {
        const char* keys;
        const char* what;
    };
    const Line lines[] = {
        {"W A S D", "移动"},
        {"鼠标", "转动视角"},
        {"空格键", "跳跃"},
        {"Esc 键", "返回"},
    };
    // The rows are centred at 130, 58, -14 and -86. With plates 56 high and a step of 72, 16 units
    // stay free between them.
    float y = 130;
    for (const Line& line : lines) {
        W::MakePanel("KeyPlate", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-150, y}, {220, 56},
                     Color(0.16f, 0.20f, 0.30f, 1));
        Label("Keys", box, line.keys, {-150, y}, {220, 56}, 30, kGold, TextAnchor::MiddleCenter);
        Label("Action", box, line.what, {120, y}, {280, 56}, 30, Color::White());
        y -= 72;
    }
    engine::Button* close =
        W::MakeButton("CloseTutorialButton", box, "关闭", {0.5f, 0}, {0, 56}, {220, 64}, kBack, nullptr);
    close->OnClick().AddListener(menu, &UIMenu::CloseTutorial);
    // The hiding loop in AddMenuScreen does not include this panel, so it has to be hidden here.
    panel->SetActive(false);
    return panel;
}

// The root is a bare rect without a colour of its own, so the background stays visible around the
// plate. UIMenu and LevelSelectManager are given the same panel.
GameObject* AddLoadingPanel(GameObject* canvas) {
    GameObject* panel = W::MakeRect("LoadingPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    W::MakePanel("LoadingPlate", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {420, 96},
                 Color(0, 0, 0, 0.55f));
    Label("Loading", panel, "加载中…", {0, 20}, {420, 96}, 48, Color::White(), TextAnchor::MiddleCenter);
    return panel;
}

engine::Button* MenuButton(const char* name, GameObject* parent, const char* label, float y, const Color& color) {
    return W::MakeButton(name, parent, label, {0, 0.5f}, {240, y}, {340, 66}, color, nullptr);
}

// Back buttons return to the main panel itself, not to the first panel: the levels panel
// may have been made the first one by the menu entry.
void AddBackButton(GameObject* box, GlobalComponent::MenuPanelManager* panels, GameObject* mainPanel) {
    // The click handler outlives this function, so it holds handles instead of raw pointers and
    // does nothing once the panel switch is gone.
    engine::Handle<GlobalComponent::MenuPanelManager> pm(panels);
    engine::Handle<GameObject> main(mainPanel);
    engine::Button* back = W::MakeButton("BackButton", box, "返回", {0.5f, 0}, {0, 56}, {220, 64}, kBack, [pm, main] {
        if (auto* p = pm.Get()) p->OpenPanel(main.Get());
    });
    back->GetGameObject()->AddComponent<GlobalComponent::BackButton>();
}

}  // namespace

// Call it after the main camera has been created, as the camera is looked up by name near the end.
// The managers and the loader are made first, then the backgrounds and panels that point to them,
// then the buttons, and last the objects that depend on the panel switch. The returned canvas
// holds the panels; the loading screen and the helper objects stand outside it.
GameObject* AddMenuScreen(engine::Scene& scene) {
    // The counters are read in the menu too, by the stored-data conversion below.
    AddPlayerCounters();
    GlobalComponent::AsyncSceneLoader* loader = AddLoadingScreen(scene);

    GameObject* canvas = W::MakeCanvas("MenuCanvas", 10);
    // The click of the panel switch, on the sound-effects channel.
    auto* click = canvas->AddComponent<engine::AudioSource>();
    click->SetClip(MakeClickClip());
    // Without this the tick would sound as soon as the menu appears.
    click->SetPlayOnAwake(false);
    // Fully 2D, so the volume does not depend on where the camera is.
    click->SetSpatialBlend(0);
    canvas->AddComponent<GlobalComponent::BaseSoundController>();
    auto* panels = canvas->AddComponent<GlobalComponent::MenuPanelManager>();
    auto* sounds = canvas->AddComponent<GlobalComponent::LocalSoundManager>();
    auto* menu = canvas->AddComponent<UIMenu>();

    // UIMenu receives this controller below as its SceneController; it brings together the game
    // scene's name and the loading screen made above.
    GameObject* gameLoader = GameObject::Create("GameSceneLoader");
    auto* controller = gameLoader->AddComponent<GlobalComponent::LoadSceneController>();
    controller->SceneToLoad = GlobalComponent::Constants::Scenes::Game;
    controller->Loader = loader;
    controller->Delay = 0.3f;

    // Both backgrounds are created before the panels, so that the panels come later among the
    // canvas's children and are drawn over them.
    GameObject* background1 = AddMenuBackground(canvas);
    GameObject* background2 = AddLoadingBackground(canvas);

    GameObject* mainPanel = W::MakeRect("MainPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* settingsPanel = AddSettingsPanel(canvas, sounds);
    // Has to exist before the levels panel, which is built with a pointer to it.
    GameObject* loadingPanel = AddLoadingPanel(canvas);
    GameObject* levelsPanel = AddLevelsPanel(canvas, panels, loadingPanel);
    GameObject* tutorialPanel = AddTutorialPanel(canvas, menu);

    // The six buttons go down in steps of 82, from 170 to -240, and at 66 high leave 16 between
    // them. Those that need UIMenu call it directly, while the levels and settings buttons go
    // through the panel switch.
    MenuButton("NewGameButton", mainPanel, "新游戏", 170, kButton)
        ->OnClick()
        .AddListener(menu, &UIMenu::StartNewGame);
    MenuButton("ContinueButton", mainPanel, "继续游戏", 88, kButton)
        ->OnClick()
        .AddListener(menu, &UIMenu::ContinueGame);
    engine::Handle<GlobalComponent::MenuPanelManager> pm(panels);
    engine::Handle<GameObject> levelsH(levelsPanel), settingsH(settingsPanel);
    MenuButton("LevelsButton", mainPanel, "选择关卡", 6, kButton)->OnClick().AddListener([pm, levelsH] {
        if (auto* p = pm.Get()) p->SwitchPanel(levelsH.Get());
    });
    MenuButton("SettingsButton", mainPanel, "设置", -76, kButton)->OnClick().AddListener([pm, settingsH] {
        if (auto* p = pm.Get()) p->SwitchPanel(settingsH.Get());
    });
    MenuButton("TutorialButton", mainPanel, "教程", -158, kButton)
        ->OnClick()
        .AddListener(menu, &UIMenu::OpenTutorial);
    MenuButton("ExitButton", mainPanel, "退出", -240, kCancel)->OnClick().AddListener(menu, &UIMenu::LocalCloseApp);

    // Added only now because the button needs the main panel as its target, and placed in the box
    // so that it sits at the box's lower edge.
    AddBackButton(settingsPanel->GetTransform()->Find("Box")->GetGameObject(), panels, mainPanel);
    AddBackButton(levelsPanel->GetTransform()->Find("Box")->GetGameObject(), panels, mainPanel);

    // Every panel starts hidden; the switcher opens the first one at its start.
    for (GameObject* p : {mainPanel, settingsPanel, levelsPanel, loadingPanel}) p->SetActive(false);
    panels->FirstOpen = mainPanel;

    // The tutorial panel was built with a pointer to this menu, so the menu's own fields can be
    // completed only after the panels exist.
    menu->TutorialPanel = tutorialPanel;
    menu->PanelManager = panels;
    menu->SceneController = controller;
    menu->LoadingPanel = loadingPanel;
    menu->Background1 = background1;
    menu->Background2 = background2;

    // Gets the levels panel so that the menu can open on it instead of on the main panel set
    // above.
    auto* preSetter = canvas->AddComponent<GlobalComponent::MenuPreSetter>();
    preSetter->MenuPanelManager = panels;
    preSetter->LevelsPanel = levelsPanel;

    // The stored-data conversion, after the panel switch has opened the first panel. Its notice
    // and outcome text are left out: the conversion is silent for the player.
    GameObject::Create("SyncStoredData")->AddComponent<GlobalComponent::SyncStoredData>();

    // The first-run check: until the device has been measured, the detection scene runs
    // before the player sees the menu. After the panel switch, so it hides the opened panel.
    GameObject* check = GameObject::Create("PerformanceCheck");
    // Unlike the game's controller, this one is given no loading screen, and its delay is zero.
    auto* detectionLoader = check->AddComponent<GlobalComponent::LoadSceneController>();
    detectionLoader->SceneToLoad = GlobalComponent::Constants::Scenes::PerformanceDetecting;
    detectionLoader->Delay = 0;
    check->AddComponent<GlobalComponent::PerformanceDetectingManager>()->MenuPanelManager = panels;

    // The preview orbit turns the menu camera about the world's up axis.
    auto* controls = GameObject::Create("AppControls")->AddComponent<GlobalComponent::AppControls>();
    controls->sceneName = GlobalComponent::Constants::GameSceneName;
    // The search runs once, during the build. Without a camera the menu is still complete: camera
    // control is not switched on here, and a warning is logged.
    if (GameObject* cam = GameObject::Find("Main Camera")) {
        controls->camera = cam->GetTransform();
        controls->cameraControl = true;
    } else {
        engine::Log::Warning("MenuContent: no \"Main Camera\" in the menu; the preview orbit is off");
    }
    return canvas;
}

}  // namespace Game::UI
