/*
 * Builds the upgrade screen from one static table that pairs every tab with its stats, so adding a
 * stat or tab mostly means editing the table. AddUpgradeScreen makes the panel and its
 * UpgradeManager, then walks the table, creating a tab, a group and the group's rows in each pass
 * and registering them with the manager. Each row carries an UpgradeElement linked to the widgets
 * it works with. The first tab is chosen only after all groups are registered, and the screen is
 * hidden last. Button callbacks hold handles, so a click after their target is gone does nothing.
 */
#include "content/ui/UpgradeScreenContent.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/MenuPanelManager.h"
#include "game/economy/UpgradeElement.h"
#include "game/economy/UpgradeManager.h"
#include "game/hud/PlayerInfoDisplayBase.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::TextAnchor;
using Shop::PanelsList;
using Shop::StatsList;

namespace {

using namespace Game::Content::UIPalette;

// The stat is what the row's element works with; shown is only the label the player reads. The
// row's object name comes from StatsListNames instead.
struct Row {
    StatsList stat;
    const char* shown;
};

// One tab and its page. The type links the tab's click, the manager's panel entry and the element
// of each row, so it must be unique within the table.
struct Group {
    PanelsList type;
    const char* tab;
    std::vector<Row> rows;
};

// The three spare stats carry no effect yet, so they get no row.
const std::array<Group, 7> kGroups{{
    {PanelsList::Personage, "角色",
     {{StatsList::Health, "生命"},
      {StatsList::HealthRegeneration, "生命恢复"},
      {StatsList::Stamina, "体力"},
      {StatsList::StaminaRegeneration, "体力恢复"}}},
    {PanelsList::MeleeWeapon, "近战",
     {{StatsList::MeleeWeaponDamage, "近战伤害"}, {StatsList::MeleeWeaponAttackSpeed, "近战攻速"}}},
    {PanelsList::RangeWeapon, "射击",
     {{StatsList::ScatterBullets, "子弹散布"},
      {StatsList::SpecialWeaponDamage, "能量武器伤害"},
      {StatsList::SpecialWeaponStaminaCost, "能量武器消耗"}}},
    {PanelsList::Fly, "飞行",
     {{StatsList::SuperFlySpeedMult, "飞行速度"}, {StatsList::SuperFlySprintStaminaCost, "飞行冲刺消耗"}}},
    {PanelsList::Car, "车辆",
     {{StatsList::DrivingMaxSpeed, "最高车速"},
      {StatsList::CarAcceleration, "车辆加速"},
      {StatsList::CarHealth, "车辆耐久"}}},
    {PanelsList::Defence, "防御",
     {{StatsList::BulletsDefence, "子弹防御"},
      {StatsList::EnergyDefence, "能量防御"},
      {StatsList::ExplosionsDefence, "爆炸防御"}}},
    {PanelsList::Special, "特殊",
     {{StatsList::ExplosionDamageMult, "爆炸伤害"}, {StatsList::ExplosionForceMult, "爆炸冲击力"}}},
}};

// The player level each upgrade level asks for before it can be raised further.
const std::vector<int32_t> kLevelPerStatLevel{1, 3, 5, 8, 12};

const Color kRow(0.10f, 0.13f, 0.22f, 0.92f);
const Color kRaise(0.20f, 0.70f, 0.30f, 1.0f);

// A solid green face, so the row's white-or-dimmed tint shows as lit or faded.
std::shared_ptr<engine::Sprite> RaiseSprite() {
    // Built on the first call and shared by all rows afterwards, so the texture is generated once.
    static std::shared_ptr<engine::Sprite> sprite = [] {
        std::vector<Color> pixels(16 * 16, kRaise);
        return W::MakeSprite("UpgradeButton", 16, pixels);
    }();
    return sprite;
}

// Hangs a counter from the top right corner, with x as the offset of its right edge. Boxes are 240
// wide, so offsets of -20 and -280 put them at -260 to -20 and -520 to -280, leaving a gap of 20.
void AddCounter(engine::GameObject* parent, const char* name, GlobalComponent::PlayerInfoType type,
                const char* before, float x) {
    engine::GameObject* box = W::MakePanel(name, parent, {1, 1}, {1, 1}, {1, 1}, {x, -20}, {240, 52}, kBox);
    auto* display = box->AddComponent<PlayerIntInfoDisplay>();
    display->InfoType = type;
    display->BeforeText = before;
    // The text starts as the bare prefix, and the display gets the link to it together with the
    // same prefix.
    display->TextLink = W::MakeText("Value", box, before, 28, kGold, TextAnchor::MiddleCenter);
}

// A text of the row, placed from the row's left edge.
engine::Text* RowText(engine::GameObject* row, const char* name, std::string_view text, int32_t fontSize,
                      const Color& color, TextAnchor alignment, engine::Vector2 pivot, float x, float width) {
    engine::Text* t = W::MakeText(name, row, text, fontSize, color, alignment);
    // MakeText fills the parent, so the rectangle is set again here. The pivot decides what x
    // means: with 0 it is the text's left edge, with 0.5 its centre. Tips at 520 and 80 wide thus
    // covers 480 to 560, and Value at 620 and 100 wide covers 570 to 670.
    engine::RectTransform::Find(t->GetGameObject())->Set({0, 0.5f}, {0, 0.5f}, pivot, {x, 0}, {width, 70});
    return t;
}

void AddRow(engine::GameObject* group, const Group& g, const Row& r, float y) {
    // The name table is read one entry past the enum's number, so a stat numbered 0 takes entry 1.
    // PanelsListNames is read the same way below; dropping the offset would give each object its
    // neighbour's name.
    const std::string key(Shop::StatsListNames[size_t(int32_t(r.stat) + 1)].second);
    engine::GameObject* row = W::MakePanel(key, group, {0, 1}, {0, 1}, {0, 1}, {0, y}, {860, 84}, kRow);
    RowText(row, "Name", r.shown, 30, Color::White(), TextAnchor::MiddleLeft, {0, 0.5f}, 20, 230);
    auto* element = row->AddComponent<Shop::UpgradeElement>();
    element->panel = g.type;
    element->stat = r.stat;
    element->progressBar = W::MakeSlider("Level", row, {0, 0.5f}, {370, 0}, {220, 22}, kGold);
    // The bar only reports the level, so the player must not be able to drag it.
    element->progressBar->SetInteractable(false);
    // A gauge, not a control: no handle.
    if (engine::RectTransform* handle = element->progressBar->HandleRect()) handle->GetGameObject()->SetActive(false);
    element->tips = RowText(row, "Tips", "0/5", 26, kSoft, TextAnchor::MiddleCenter, {0.5f, 0.5f}, 520, 80);
    element->valueText = RowText(row, "Value", "", 26, kGold, TextAnchor::MiddleCenter, {0.5f, 0.5f}, 620, 100);
    engine::Handle<Shop::UpgradeElement> e(element);
    // The button stays white because the green comes from the sprite set below; a coloured button
    // would tint that green as well.
    engine::Button* button = W::MakeButton("UpgradeButton", row, "升级（1点）", {1, 0.5f}, {-85, 0}, {150, 60},
                                           Color::White(), [e] {
                                               if (auto* el = e.Get()) el->Upgrade();
                                           });
    auto* image = button->GetGameObject()->GetComponent<engine::Image>();
    image->SetSprite(RaiseSprite());
    element->ButtonImage = image;
}

}  // namespace

engine::GameObject* AddUpgradeScreen(engine::GameObject* canvas,
                                     engine::Handle<GlobalComponent::MenuPanelManager> panels,
                                     engine::Handle<engine::GameObject> pausePanel) {
    // Anchors at opposite corners with zero size stretch the panel over the whole canvas.
    engine::GameObject* screen = W::MakePanel("UpgradePanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
                                              Color(0.02f, 0.03f, 0.08f, 0.94f));
    W::MakeText("Title", W::MakeRect("TitleRect", screen, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {400, 70}),
                "技能升级", 48, kGold, TextAnchor::MiddleCenter);
    AddCounter(screen, "UpgradePoints", GlobalComponent::PlayerInfoType::UpgradePoints, "升级点数 ", -20);
    AddCounter(screen, "Level", GlobalComponent::PlayerInfoType::LvL, "等级 ", -280);
    auto* manager = screen->AddComponent<Shop::UpgradeManager>();
    manager->LevelPerStatLevel = kLevelPerStatLevel;
    engine::Handle<Shop::UpgradeManager> m(manager);

    engine::GameObject* tabs = W::MakeRect("Tabs", screen, {0, 1}, {0, 1}, {0, 1}, {30, -110}, {200, 560});
    // The pages sit to the right of the tab column, which ends at 230, leaving a gap of 30.
    engine::GameObject* groups = W::MakeRect("Groups", screen, {0, 1}, {0, 1}, {0, 1}, {260, -110}, {860, 560});
    float tabY = 0;
    for (const Group& g : kGroups) {
        const std::string name(Shop::PanelsListNames[size_t(int32_t(g.type) + 1)].second);
        // Every group takes the same place, so the pages overlap and only one may be on show at a
        // time.
        engine::GameObject* group = W::MakeRect(name, groups, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {860, 560});
        float rowY = 0;
        for (const Row& r : g.rows) {
            AddRow(group, g, r, rowY);
            // Rows are 84 high, so a step of 96 leaves 12 between them. The longest group has
            // four: the last starts at -288 and ends at -372, inside the 560 of the page.
            rowY -= 96;
        }
        const PanelsList type = g.type;
        engine::Button* tab = W::MakeButton(name + "Tab", tabs, g.tab, {0, 1}, {100, tabY - 32},
                                            {200, 64}, kButton, [m, type] {
                                                if (auto* um = m.Get()) um->SwitchBackground(type);
                                            });
        // Over the tabs of the groups not on show.
        engine::GameObject* off = W::MakePanel("Off", tab->GetGameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                               {0, 0}, Color(0, 0, 0, 0.55f));
        // The shade covers the tab's whole face, so it must let presses through to the button
        // beneath; otherwise a dimmed tab could not be chosen.
        off->GetComponent<engine::Image>()->SetRaycastTarget(false);
        // Name, type, page and shade go in together, which lets the manager match a tab's type to
        // the objects that belong to it.
        manager->Panels.push_back({name, g.type, group, off});
        tabY -= 76;
    }
    // Runs after the loop because the manager's list is filled there; called earlier, it would
    // miss the groups still to be added.
    manager->SwitchBackground(PanelsList::Personage);

    W::MakeButton("BackButton", screen, "返回", {0.5f, 0}, {0, 50}, {240, 64}, kCancel, [panels, pausePanel] {
        // The pause panel's handle is resolved at click time and passed on as it is, even when it
        // yields null.
        if (auto* p = panels.Get()) p->OpenPanel(pausePanel.Get());
    });
    // Hidden only once everything is wired; the caller gets the root to open it later.
    screen->SetActive(false);
    return screen;
}

}  // namespace Game::UI
