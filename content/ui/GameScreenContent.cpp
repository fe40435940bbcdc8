/*
 * Assembles the game screen under UI/Canvas: the HUD, the pause, credits, upgrade, win and lose
 * panels, and the feed, tooltip and waiting cover. AddGameScreen sets the order, so that panels
 * whose buttons lead to another panel can be given a handle to it. One MenuPanelManager on the
 * canvas switches between them through OpenPanel. Button callbacks capture handles, so a press
 * after the target is gone finds null and does nothing. Templates for feed lines, credits lines
 * and power-up rows are kept inactive. AddYesNoDialog builds a separate canvas above the rest.
 */
#include "content/ui/GameScreenContent.h"

#include <iterator>
#include <string>

#include "content/ui/BloodScreenContent.h"
#include "content/ui/ControlsContent.h"
#include "content/ui/CrosshairContent.h"
#include "content/ui/PlayerCountersContent.h"
#include "content/ui/UIPalette.h"
#include "content/ui/UpgradeScreenContent.h"
#include "content/ui/UIWidgets.h"
#include "content/ui/WantedMeterContent.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/core/LevelReset.h"
#include "game/core/MenuPanelManager.h"
#include "game/core/PoolManager.h"
#include "game/core/QualityManager.h"
#include "game/core/WaitingPanelController.h"
#include "game/economy/LevelManager.h"
#include "game/economy/OnLevelUpEffectEnabler.h"
#include "game/economy/PlayerInfoManager.h"
#include "game/economy/ProtectManager.h"
#include "game/hud/CreditsManager.h"
#include "game/hud/DangerIndicator.h"
#include "game/hud/InGameLogManager.h"
#include "game/hud/PowerUpTimeStatusItem.h"
#include "game/hud/PowerUpTimeStatusPanel.h"
#include "game/hud/PlayerInfoDisplayBase.h"
#include "game/hud/TurnOffIn10sec.h"
#include "game/hud/UIDescriptor.h"
#include "game/hud/UIGame.h"
#include "game/hud/UniversalYesNoPanel.h"
#include "game/hud/WinnerStarsController.h"
#include "game/quests/GameEventManager.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::TextAnchor;
using GlobalComponent::PlayerInfoType;

namespace {

using namespace Game::Content::UIPalette;

const Color kPanel(0.05f, 0.07f, 0.12f, 0.82f);

const Color kDanger(0.85f, 0.08f, 0.08f, 1.0f);
constexpr float kTooltipSeconds = 3.0f;

// A tap on an element explains it in the tooltip.
void DescribeOnClick(engine::GameObject* element, const char* description) {
    // The listener outlives this call, so it holds a handle to the element and its own copy of the
    // text. UIDescriptor is looked up at the tap, not here, because the tooltip is built after the
    // counters; with no tooltip the tap does nothing.
    engine::Handle<engine::GameObject> e(element);
    std::string text(description);
    element->AddComponent<engine::Button>()->OnClick().AddListener([e, text] {
        UIDescriptor* tip = UIDescriptor::Instance();
        if (tip && e.Get()) tip->ShowInfo(engine::RectTransform::Find(e.Get()), text, kTooltipSeconds);
    });
}

// A row hung from the top right corner: y is its top edge, negative downwards. Rows are 48 high
// and callers step by 56, from -20 to -76 to -132, which leaves gaps of 8.
void AddCounter(engine::GameObject* parent, const char* name, PlayerInfoType type, const char* before, float y,
                const Color& accent, const char* description) {
    engine::GameObject* box =
        W::MakePanel(name, parent, {1, 1}, {1, 1}, {1, 1}, {-20, y}, {260, 48}, kPanel);
    W::MakePanel("Accent", box, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {8, 0}, accent);
    auto* display = box->AddComponent<PlayerIntInfoDisplay>();
    display->InfoType = type;
    // The prefix goes both to the display and into the first text, so the row has its label before
    // a value arrives.
    display->BeforeText = before;
    display->TextLink = W::MakeText("Value", box, before, 28, Color::White(), TextAnchor::MiddleCenter);
    DescribeOnClick(box, description);
}

// An eight-pointed star: two gold squares, one turned by 45 degrees.
engine::GameObject* AddStar(engine::GameObject* parent, const char* name, float x) {
    // The diagonal of a 64 square is about 90.5, so the turned one just fills the 90 box. Placed
    // 120 apart, stars leave 30 between their boxes.
    engine::GameObject* star = W::MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 40}, {90, 90});
    W::MakePanel("Square", star, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}, kGold);
    engine::GameObject* turned =
        W::MakePanel("Turned", star, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}, kGold);
    turned->GetTransform()->SetLocalEulerAngles({0, 0, 45});
    return star;
}

// A full-screen result panel with a title and a way back to the HUD.
engine::GameObject* AddResultPanel(engine::GameObject* canvas, const char* name, const char* title,
                                   const Color& titleColor, engine::Handle<GlobalComponent::MenuPanelManager> pm,
                                   engine::Handle<engine::GameObject> hud) {
    engine::GameObject* panel =
        W::MakePanel(name, canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.65f));
    W::MakeText("Title",
                W::MakeRect("TitleRect", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {700, 100}),
                title, 64, titleColor, TextAnchor::MiddleCenter);
    // Back switches to the HUD through the panel manager. The panel itself starts hidden, and the
    // caller links it to UIGame.
    W::MakeButton("BackButton", panel, "返回游戏", {0.5f, 0.5f}, {0, -160}, {320, 72}, kButton, [pm, hud] {
        if (auto* p = pm.Get()) p->OpenPanel(hud.Get());
    });
    panel->SetActive(false);
    return panel;
}

// The pulsing warning banner, hidden until something is in danger.
void AddDangerBanner(engine::GameObject* hud) {
    // The component sits on the holder and the red panel is its child, so the panel can be hidden
    // while DangerIndicator stays active.
    engine::GameObject* holder = W::MakeRect("DangerIndicator", hud, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -36},
                                             {680, 64});
    engine::GameObject* panel = W::MakePanel("Panel", holder, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kDanger);
    panel->GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto* danger = holder->AddComponent<DangerIndicator>();
    danger->Panel = panel;
    danger->Text = W::MakeText("Text", panel, "", 32, Color::White(), TextAnchor::MiddleCenter);
    danger->MinAlpha = 0.35f;
    danger->Duration = 0.6f;
}

// The tooltip; it moves under whatever element it explains.
// The running power-ups, a square per power-up under the experience bar; the strip grows to
// the left with its rows and hides while none runs.
void AddPowerUpPanel(engine::GameObject* hud, engine::GameObject* canvas) {
    // One cell plus padding fixes the strip: 4 + 56 + 4 = 64 high and 14 + 56 + 14 = 84 wide, the
    // kCell * 1.5 below. The right pivot keeps its right edge in place as it widens, and -236 is 8
    // under the experience box, which ends at -228.
    constexpr float kCell = 56;
    engine::GameObject* strip = W::MakePanel("PowerUpTimeStatusPanel", hud, {1, 1}, {1, 1}, {1, 1}, {-20, -236},
                                             {kCell * 1.5f, kCell + 8}, kPanel);
    auto* grid = strip->AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize({kCell, kCell});
    grid->SetSpacing({6, 0});
    grid->SetPadding(engine::RectOffset(14, 14, 4, 4));
    grid->SetStartCorner(engine::GridLayoutGroup::Corner::UpperRight);
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount);
    grid->SetConstraintCount(1);
    auto* fitter = strip->AddComponent<engine::AspectRatioFitter>();
    // Width follows from the fixed height times the aspect ratio, so widening the strip means
    // changing the ratio on this fitter.
    fitter->SetAspectMode(engine::AspectRatioFitter::AspectMode::HeightControlsWidth);

    // The row is an inactive template for copies. It hangs on the canvas and not in the strip,
    // which is the container for the real rows.
    engine::GameObject* row = W::MakePanel("PowerUpStatus", canvas, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {kCell, kCell},
                                           Color(0.15f, 0.2f, 0.3f, 1));
    auto* item = row->AddComponent<PowerUpTimeStatusItem>();
    item->ShowedImage = row->GetComponent<engine::Image>();
    engine::GameObject* fill = W::MakePanel("Filler", row, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                            Color(0, 0, 0, 0.55f));
    auto* filler = fill->GetComponent<engine::Image>();
    // A filled vertical image can show part of its height, which lets the dark cover shrink or
    // grow over the icon. The timer is added after it, so the digits stay on top.
    filler->SetType(engine::Image::Type::Filled);
    filler->SetFillMethod(engine::Image::FillMethod::Vertical);
    filler->SetRaycastTarget(false);
    item->Filler = filler;
    item->TimerText = W::MakeText("Timer", row, "", 24, Color::White(), TextAnchor::LowerCenter);
    item->TimerText->SetRaycastTarget(false);
    row->SetActive(false);

    auto* panel = strip->AddComponent<PowerUpTimeStatusPanel>();
    panel->ContentContainer = strip->GetTransform();
    panel->StatusItemPrefab = item;
    panel->RatioFitter = fitter;
    panel->GridLayoutGroup = grid;
}

// Just the container is hidden at first. The object with UIDescriptor stays active, so the
// component is live when a tap calls ShowInfo.
void AddTooltip(engine::GameObject* hud) {
    engine::GameObject* tip = W::MakeRect("Tooltip", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {380, 96});
    engine::GameObject* container = W::MakePanel("Container", tip, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                                 Color(0.98f, 0.95f, 0.82f, 0.96f));
    container->GetComponent<engine::Image>()->SetRaycastTarget(false);
    // Stretched with a size of -24 by -16: inside 380 by 96 the text gets 356 by 80, a margin of
    // 12 at the sides and 8 above and below.
    engine::GameObject* body = W::MakeRect("Body", container, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -16});
    engine::Text* text = W::MakeText("DescriptionText", body, "", 24, Color(0.12f, 0.1f, 0.08f, 1),
                                     TextAnchor::MiddleCenter);
    text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
    auto* descriptor = tip->AddComponent<UIDescriptor>();
    descriptor->Container = container;
    descriptor->DescriptionText = text;
    container->SetActive(false);
}

// The upgrade button while points wait, and the banner of a level-up that hides itself.
void AddLevelUpPieces(engine::GameObject* hud) {
    // Made without a callback because the callback needs the button's own object to place the
    // tooltip; it is added once that exists.
    engine::Button* button = W::MakeButton("LevelUpedButton", hud, "升级点数", {1, 1}, {-150, -250}, {260, 56},
                                           Color(0.85f, 0.6f, 0.05f, 1), nullptr);
    engine::Handle<engine::GameObject> b(button->GetGameObject());
    // The text is put together at the tap, so it shows the points held at that moment.
    button->OnClick().AddListener([b] {
        UIDescriptor* tip = UIDescriptor::Instance();
        if (!tip || !b.Get()) return;
        tip->ShowInfo(engine::RectTransform::Find(b.Get()),
                      "你有 " + std::to_string(GlobalComponent::PlayerInfoManager::UpgradePoints()) +
                          " 点升级点数，可用来提升能力",
                      kTooltipSeconds);
    });
    button->GetGameObject()->AddComponent<LevelUpedButton>();

    engine::GameObject* banner = W::MakePanel("LevelUpBanner", hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                              {0, 170}, {520, 96}, Color(0.1f, 0.08f, 0.02f, 0.8f));
    banner->GetComponent<engine::Image>()->SetRaycastTarget(false);
    W::MakeText("Text", banner, "升级！", 56, kGold, TextAnchor::MiddleCenter);
    // The delay is set to 3 here, whatever the class name suggests.
    banner->AddComponent<TurnOffIn10sec>()->timeDelay = 3.0f;
    // The enabler goes on the HUD and not on the banner, so it stays active while the banner is
    // switched off.
    hud->AddComponent<GlobalComponent::OnLevelUpEffectEnabler>()->Effect = banner;
}

// The "please wait" cover shown while the graphics settings are applied.
void AddWaitingPanel(engine::GameObject* canvas) {
    engine::GameObject* panel = W::MakePanel("PanelWaiting", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                             Color(0.02f, 0.03f, 0.06f, 0.92f));
    W::MakeText("Text", panel, "请稍候…", 48, Color::White(), TextAnchor::MiddleCenter);
    // The controller is on the canvas, not on the panel it shows, so it stays active while the
    // panel is hidden.
    canvas->AddComponent<GlobalComponent::WaitingPanelController>()->PanelWaiting = panel;
    panel->SetActive(false);
}

// Copied in this order into the credits manager; a line of one space stands for a gap.
const char* const kCreditsLines[] = {
    "制作人员", " ", "游戏设计：开发团队", "城市生成：程序化内容组", "游戏程序：引擎组", "界面与美术：界面组",
    "音乐与音效：合成组", "测试：质量保证组", " ", "感谢游玩！",
};

// The credits roll, opened from the pause panel.
engine::GameObject* AddCreditsPanel(engine::GameObject* canvas, engine::Handle<GlobalComponent::MenuPanelManager> pm,
                                    engine::Handle<engine::GameObject> pausePanel) {
    engine::GameObject* panel = W::MakePanel("CreditsPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                             Color(0.02f, 0.03f, 0.08f, 0.94f));
    engine::GameObject* roll =
        W::MakeRect("Roll", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {820, 480});
    // The two markers sit on the bottom and top edges of the 480-high roll, start below and end
    // above, so they are 480 apart.
    engine::GameObject* start = W::MakeRect("StartTextPosition", roll, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0},
                                            {10, 10});
    engine::GameObject* end = W::MakeRect("EndTextPosition", roll, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0},
                                          {10, 10});
    // The template carries the font size, colour and alignment of a line. It is inactive and
    // outside the roll, so the roll holds no line of its own at first.
    engine::GameObject* sample = W::MakeRect("CreditsLine", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                             {820, 44});
    auto* sampleText = sample->AddComponent<engine::Text>();
    sampleText->SetFontSize(30);
    sampleText->SetColor(Color::White());
    sampleText->SetAlignment(TextAnchor::MiddleCenter);
    sampleText->SetRaycastTarget(false);
    sampleText->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    sample->SetActive(false);
    W::MakeButton("BackButton", panel, "返回", {0.5f, 0}, {0, 60}, {240, 64}, kButton, [pm, pausePanel] {
        if (auto* p = pm.Get()) p->OpenPanel(pausePanel.Get());
    });
    auto* credits = panel->AddComponent<GlobalComponent::CreditsManager>();
    credits->CreditsLines.assign(std::begin(kCreditsLines), std::end(kCreditsLines));
    credits->ScrollSpeed = 1.0f;
    credits->TextSample = sampleText;
    credits->StartTextPosition = engine::RectTransform::Find(start);
    credits->EndTextPosition = engine::RectTransform::Find(end);
    // The manager gets the roll, not the whole panel, as its CreditsPanel, so the back button is
    // outside it.
    credits->CreditsPanel = roll;
    panel->SetActive(false);
    return panel;
}

}  // namespace

// Builds three variants of one dialog on a canvas at order 100, over the game screen at 10: plain,
// model and AD model. They share one UniversalYesNoPanel, and whichever is shown, its buttons call
// the same YesClick and NoClick.
engine::GameObject* AddYesNoDialog(engine::Scene&) {
    engine::GameObject* canvas = W::MakeCanvas("YesNoCanvas", 100);
    auto* dialog = canvas->AddComponent<UniversalYesNoPanel>();
    engine::Handle<UniversalYesNoPanel> d(dialog);

    // A box with room for a long warning between the header and the buttons, which sit
    // apart at the bottom.
    constexpr float kBoxW = 760, kBoxH = 440, kHeaderH = 72, kButtonsH = 120;
    // Builds one variant and writes its objects into the four handles passed by reference, so a
    // call binds one set of the dialog's fields. Returns the box, to which the buttons are added.
    auto layout = [&](const char* name, engine::Handle<engine::GameObject>& content,
                      engine::Handle<engine::GameObject>& headerContent, engine::Handle<engine::Text>& header,
                      engine::Handle<engine::Text>& message) {
        engine::GameObject* root = W::MakePanel(name, canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                                Color(0, 0, 0, 0.55f));
        engine::GameObject* box = W::MakePanel("Box", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                               {kBoxW, kBoxH}, Color(0.09f, 0.11f, 0.18f, 0.97f));
        engine::GameObject* head = W::MakePanel("Header", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderH},
                                                Color(0.16f, 0.42f, 0.78f, 1));
        header = W::MakeText("HeaderText", head, "", 34, Color::White(), TextAnchor::MiddleCenter);
        // Between the header and the buttons, with margins on every side.
        engine::GameObject* body = W::MakeRect("Body", box, {0, 0}, {1, 1}, {0.5f, 0.5f},
                                               {0, (kButtonsH - kHeaderH) * 0.5f}, {-80, -(kHeaderH + kButtonsH + 24)});
        // The body is 440 - (72 + 120 + 24) = 224 high and 680 wide. Its centre is raised by (120
        // - 72) / 2 = 24, so it spans 132 to 356 from the bottom: 12 above the button strip and 12
        // below the header.
        message = W::MakeText("MessageText", body, "", 28, Color::White(), TextAnchor::MiddleCenter);
        message->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Wrap);
        // A long message shrinks from size 28 down to 16 at the least to fit the body.
        message->SetResizeTextForBestFit(true);
        message->SetResizeTextMinSize(16);
        message->SetResizeTextMaxSize(28);
        message->SetLineSpacing(1.15f);
        content = root;
        headerContent = head;
        return box;
    };
    // The centres are 320 apart and a button is 220 wide, leaving 100 between yes and no.
    auto buttons = [&](engine::GameObject* box) {
        engine::Button* yes = W::MakeButton("YesButton", box, "是", {0.5f, 0}, {-160, 64}, {220, 68}, kButton, [d] {
            if (auto* p = d.Get()) p->YesClick();
        });
        W::MakeButton("NoButton", box, "否", {0.5f, 0}, {160, 64}, {220, 68}, kCancel, [d] {
            if (auto* p = d.Get()) p->NoClick();
        });
        return yes;
    };
    engine::GameObject* plain =
        layout("Content", dialog->Content, dialog->HeaderContent, dialog->HeaderText, dialog->MessageText);
    // Just the plain variant links its yes button to the dialog; for the two others the returned
    // button is dropped.
    dialog->YesButton = buttons(plain);
    engine::GameObject* model = layout("ModelContent", dialog->ModelContent, dialog->ModelHeaderContent,
                                       dialog->ModelHeaderText, dialog->ModelMessageText);
    buttons(model);
    // Hung from the box's top right corner: 84 down clears the 72-high header by 12, the same as
    // the margin at the right.
    dialog->VideoImg = W::MakePanel("VideoImg", model, {1, 1}, {1, 1}, {1, 1}, {-12, -84}, {56, 40}, kGold);
    engine::GameObject* ad = layout("ADModelContent", dialog->ADModelContent, dialog->ADModelHeaderContent,
                                    dialog->ADModelHeaderText, dialog->ADModelMessageText);
    buttons(ad);
    // Hiding the three roots removes dimming and box together, while the canvas with the component
    // stays active.
    dialog->Content->SetActive(false);
    dialog->ModelContent->SetActive(false);
    dialog->ADModelContent->SetActive(false);
    return canvas;
}

// Builds the screen in an order later steps rely on: the pool, game and level managers come before
// the HUD, the HUD before the panels that lead back to it, and the pause panel before credits and
// upgrades. Returns the canvas, whose object carries the panel manager, UIGame, the feed and the
// waiting controller.
engine::GameObject* AddGameScreen(engine::Scene& scene) {
    AddPlayerCounters();
    // The object pool every subsystem takes its copies from, and the game's switches.
    engine::GameObject::Create("PoolManager")->AddComponent<GlobalComponent::PoolManager>();
    engine::GameObject::Create("GameManager")->AddComponent<GlobalComponent::GameManager>();
    engine::GameObject::Create("LevelManager")->AddComponent<GlobalComponent::LevelManager>();

    // "UI/Canvas/Game" is the game panel; the on-screen controls sit under it, below the HUD pieces.
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* canvas = W::MakeCanvas("Canvas", 10);
    // The path UI/Canvas comes from this parent, and AddDeadScreen finds the canvas by it;
    // renaming either object breaks that lookup. Passing false keeps the canvas's local transform.
    canvas->GetTransform()->SetParent(ui->GetTransform(), false);
    auto* panels = canvas->AddComponent<GlobalComponent::MenuPanelManager>();
    auto* game = canvas->AddComponent<UIGame>();
    game->PanelManager = panels;
    engine::Handle<UIGame> g(game);

    engine::GameObject* hud = W::MakeRect("Game", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panels->FirstOpen = hud;
    AddControls(hud);
    AddCounter(hud, "Money", PlayerInfoType::Money, "金钱 ", -20, Color(0.3f, 0.85f, 0.35f, 1),
               "金钱：完成任务和拾取获得，在商店中使用");
    AddCounter(hud, "Gems", PlayerInfoType::Gems, "钻石 ", -76, Color(0.35f, 0.8f, 1.0f, 1),
               "钻石：珍贵的货币，开始新游戏时保留");
    AddCounter(hud, "Level", PlayerInfoType::LvL, "等级 ", -132, kGold, "等级：每升一级获得一个升级点数");
    // The fourth row: 56 under Level at -132, and 40 high instead of 48.
    engine::GameObject* expBox =
        W::MakePanel("Experience", hud, {1, 1}, {1, 1}, {1, 1}, {-20, -188}, {260, 40}, kPanel);
    DescribeOnClick(expBox, "经验：击败敌人和完成任务获得，满了就升级");
    auto* exp = expBox->AddComponent<PlayerExperienceDisplay>();
    // The 250 by 30 bar leaves 5 of the 260 by 40 box visible on each side.
    exp->SliderLink = W::MakeSlider("ExpBar", expBox, {0.5f, 0.5f}, {0, 0}, {250, 30}, Color(0.0f, 0.8f, 0.0f, 1));
    exp->SliderLink->SetInteractable(false);
    // A gauge, not a control: no handle, so an empty bar reads as an empty dark track.
    if (engine::RectTransform* handle = exp->SliderLink->HandleRect()) handle->GetGameObject()->SetActive(false);
    // Made after the slider so that the text is drawn over the bar.
    exp->TextLink = W::MakeText("ExpText", expBox, "", 22, Color::White(), TextAnchor::MiddleCenter);
    AddWantedMeter(hud);
    AddTargetManager(hud);
    // The refill guard: its god mode shields the player after a paid refill; the refill
    // buttons come with the refills themselves.
    hud->AddComponent<GlobalComponent::ProtectManager>();
    // The quest manager's object carries the game event bus.
    engine::GameObject::Create("GameEventManager")->AddComponent<GlobalComponent::Qwest::GameEventManager>();

    engine::GameObject* pausePanel =
        W::MakePanel("PausePanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0.6f));
    W::MakeText("Title", W::MakeRect("TitleRect", pausePanel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150},
                                     {600, 90}),
                "暂停", 64, Color::White(), TextAnchor::MiddleCenter);
    engine::Handle<GlobalComponent::MenuPanelManager> pm(panels);
    engine::Handle<engine::GameObject> hudH(hud);
    // The HUD is opened before Resume, and the pause button calls Pause before it opens the pause
    // panel, so both switches happen between Pause and Resume.
    W::MakeButton("ResumeButton", pausePanel, "继续", {0.5f, 0.5f}, {0, 20}, {320, 72}, kButton, [g, pm, hudH] {
        if (auto* p = pm.Get()) p->OpenPanel(hudH.Get());
        if (auto* u = g.Get()) u->Resume();
    });
    W::MakeButton("MenuButton", pausePanel, "返回菜单", {0.5f, 0.5f}, {0, -80}, {320, 72}, kCancel, [g] {
        if (auto* u = g.Get()) u->ExitInMenu();
    });
    pausePanel->SetActive(false);
    game->PausePanel = pausePanel;
    // Credits and upgrades take this handle for their way back, so the pause panel has to exist
    // first. Their buttons are in turn added to it once the two panels are built.
    engine::Handle<engine::GameObject> pauseH(pausePanel);
    W::MakeButton("PauseButton", hud, "暂停", {0, 1}, {90, -50}, {140, 64}, kPanel, [g, pm, pauseH] {
        if (auto* u = g.Get()) u->Pause();
        if (auto* p = pm.Get()) p->OpenPanel(pauseH.Get());
    });
    engine::Handle<engine::GameObject> creditsH(AddCreditsPanel(canvas, pm, pauseH));
    W::MakeButton("CreditsButton", pausePanel, "制作人员", {0.5f, 0.5f}, {0, -180}, {320, 72}, kPanel,
                  [pm, creditsH] {
                      if (auto* p = pm.Get()) p->OpenPanel(creditsH.Get());
                  });
    engine::Handle<engine::GameObject> upgradeH(AddUpgradeScreen(canvas, pm, pauseH));
    W::MakeButton("UpgradeButton", pausePanel, "技能升级", {0.5f, 0.5f}, {0, -280}, {320, 72}, kButton,
                  [pm, upgradeH] {
                      if (auto* p = pm.Get()) p->OpenPanel(upgradeH.Get());
                  });

    AddDangerBanner(hud);
    AddLevelUpPieces(hud);
    // The results of timed modes; their stars are set by the mode that ends.
    engine::GameObject* win = AddResultPanel(canvas, "WinPanel", "任务完成！", kGold, pm, hudH);
    auto* stars = win->AddComponent<WinnerStarsController>();
    // The middle star is at 0: i = 0, 1, 2 gives -120, 0 and 120. They are stored left to right,
    // as Star1 to Star3.
    for (int i = 0; i < 3; ++i)
        stars->Stars.emplace_back(AddStar(win, ("Star" + std::to_string(i + 1)).c_str(), float(i - 1) * 120.0f));
    game->WinPanel = win;
    // The retry button below goes without a callback and gets a LevelReset on its own object
    // instead. At -60 it sits 100 above the back button at -160.
    engine::GameObject* lose =
        AddResultPanel(canvas, "LoosePanel", "任务失败", Color(1.0f, 0.35f, 0.3f, 1), pm, hudH);
    // A lost mode can be tried again from the start of the scene.
    W::MakeButton("RetryButton", lose, "重试", {0.5f, 0.5f}, {0, -60}, {320, 72}, kCancel, nullptr)
        ->GetGameObject()
        ->AddComponent<GlobalComponent::LevelReset>();
    game->LoosePanel = lose;

    // The feed: a column on the left; lines are pooled copies of an inactive template.
    engine::GameObject* feedPanel = W::MakeRect("InGameLogPanel", hud, {0, 0.5f}, {0, 0.5f}, {0, 1}, {30, 180},
                                                {600, 300});
    engine::GameObject* start = W::MakeRect("StartTextPosition", feedPanel, {0, 1}, {0, 1}, {0, 1}, {0, 0},
                                            {600, 56});
    // The template hangs on the canvas, apart from the feed panel, and shares the 600 by 56 size
    // of the start marker.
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

    AddPowerUpPanel(hud, canvas);
    AddTooltip(hud);
    AddWaitingPanel(canvas);
    // Applies the stored graphics quality behind the waiting panel at every entry into the scene.
    engine::GameObject::Create("QualityManager")->AddComponent<GlobalComponent::QualityManager>();

    // The blood canvas has order 5 and the dialog's has 100, so one is drawn under this screen at
    // 10 and the other over it, whatever the order of creation.
    AddBloodScreen();
    AddYesNoDialog(scene);
    return canvas;
}

}  // namespace Game::UI
