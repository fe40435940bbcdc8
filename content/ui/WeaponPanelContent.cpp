/*
 * Builds the weapon pop-up once, as a tree of panels, texts and buttons, and leaves it hidden.
 * AddWeaponPanel takes the slot count from the holder, sizes the box to fit it and calls
 * AddSlotButton for each slot, which hangs that slot's pieces on a UIWeaponHelper. The count is
 * read only here, so slots added to the holder later get no button. The panel object then goes to
 * the scene's WeaponManager if one is found; without one the panel is still built and returned.
 */
#include "content/ui/WeaponPanelContent.h"

#include <algorithm>
#include <string>

#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/object/GameObject.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponController.h"
#include "game/combat/WeaponManager.h"
#include "game/hud/ChooseWeaponPanel.h"
#include "game/hud/UIWeaponHelper.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;
using engine::Vector2;

namespace {

constexpr float kSlotSide = 150;
// Measured centre to centre, so neighbouring slots of 150 stand 25 apart.
constexpr float kSlotStep = 175;
constexpr int kPerRow = 4;

// The position is the slot's centre measured from the centre of the box. The index counts from
// zero, while the number printed on the slot is one higher.
void AddSlotButton(engine::GameObject* box, int32_t index, Vector2 at, const std::shared_ptr<engine::Sprite>& empty) {
    const std::string name = "Slot" + std::to_string(index);
    engine::GameObject* go = W::MakePanel(name, box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at,
                                          {kSlotSide, kSlotSide}, Color(0.16f, 0.2f, 0.3f, 1));
    go->AddComponent<engine::Button>();
    engine::GameObject* iconRect = W::MakeRect("WeaponIcon", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 12},
                                               {kSlotSide - 40, kSlotSide - 40});
    auto* icon = iconRect->AddComponent<engine::Image>();
    // The icon lies over the button, so it must not catch the pointer itself; the texts below are
    // set the same way.
    icon->SetRaycastTarget(false);
    icon->SetPreserveAspect(true);
    engine::GameObject* mark = W::MakeRect("WaterMark", go, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    W::MakeText("Text", mark, "空", 40, Color(1, 1, 1, 0.4f), engine::TextAnchor::MiddleCenter)->SetRaycastTarget(false);
    // The slot's number, as the keys of a desktop game would show it.
    engine::GameObject* number = W::MakeRect("Number", go, {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 30});
    W::MakeText("Text", number, std::to_string(index + 1), 22, Content::UIPalette::kSoft, engine::TextAnchor::MiddleCenter)
        ->SetRaycastTarget(false);
    engine::GameObject* trial =
        W::MakePanel("TryTag", go, {1, 1}, {1, 1}, {1, 1}, {-4, -4}, {56, 28}, Content::UIPalette::kGold);
    W::MakeText("Text", trial, "试用", 18, Color(0, 0, 0, 1), engine::TextAnchor::MiddleCenter)->SetRaycastTarget(false);
    trial->SetActive(false);

    auto* helper = go->AddComponent<Weapons::UIWeaponHelper>();
    // Counts in step with the holder's Slots, because AddWeaponPanel loops over their number.
    helper->RelatedSlotIndex = index;
    helper->WeaponIcon = icon;
    helper->EmptySlotIcon = empty;
    helper->WaterMark = mark;
    helper->TryTag = trial;
}

}  // namespace

ChooseWeaponPanel* AddWeaponPanel(engine::GameObject* canvas, const Weapons::WeaponController& holder) {
    engine::GameObject* panel = W::MakePanel("ChooseWeaponPanel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                             {0, 0}, Color(0, 0, 0, 0.65f));
    auto* choose = panel->AddComponent<ChooseWeaponPanel>();
    const int count = int(holder.WeaponSet.Slots.size());
    // Rounds up: 5 slots give (5 + 3) / 4 = 2 rows. No slots still give one row, so the box keeps
    // room for the title and the close button.
    const int rows = std::max(1, (count + kPerRow - 1) / kPerRow);
    // The extra 140 is split into 70 above the rows and 70 below them, which the row positions
    // further down count on.
    const float height = float(rows) * kSlotStep + 140;
    engine::GameObject* box = W::MakePanel("Box", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                           {float(std::min(count, kPerRow)) * kSlotStep + 60, height},
                                           Content::UIPalette::kBox);
    engine::GameObject* title = W::MakeRect("Title", box, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 50});
    W::MakeText("Text", title, "选择武器", 36, Content::UIPalette::kGold, engine::TextAnchor::MiddleCenter);
    const std::shared_ptr<engine::Sprite> empty = ::Content::WeaponIcons::EmptySlot();
    for (int i = 0; i < count; ++i) {
        const int row = i / kPerRow, column = i % kPerRow;
        // A short last row is centred by its own count: of 6 slots, row 1 holds 2, at x = -87.5
        // and 87.5.
        const int inRow = std::min(kPerRow, count - row * kPerRow);
        const Vector2 at((float(column) - float(inRow - 1) / 2) * kSlotStep,
                         height / 2 - 70 - kSlotStep / 2 - float(row) * kSlotStep);
        AddSlotButton(box, i, at, empty);
    }
    // The button keeps a handle instead of the bare pointer, so a click after the panel is gone
    // does nothing.
    engine::Handle<ChooseWeaponPanel> handle(choose);
    W::MakeButton("CloseButton", box, "返回", {0.5f, 0}, {0, 45}, {200, 56}, Content::UIPalette::kCancel, [handle] {
        if (ChooseWeaponPanel* p = handle.Get()) p->ClosePanel();
    });
    panel->SetActive(false);
    // The shot effects are built before the player: their manager is there but not awake yet.
    if (engine::GameObject* manager = engine::GameObject::Find("WeaponManager"))
        if (auto* weapons = manager->GetComponent<Weapons::WeaponManager>()) weapons->chooseWeaponPanel = panel;
    return choose;
}

}  // namespace Game::UI
