/*
 * Puts the weapon box on the HUD, with the current weapon's icon and ammo text, and a hidden
 * button for buying ammo below it. It also creates the weapon panel, which a tap anywhere on the
 * box opens. The widgets are handed to the WeaponController at the end, and the controller drives
 * them from then on.
 */
#include "content/ui/WeaponHudContent.h"

#include "content/ui/UIPalette.h"
#include "content/ui/UIWidgets.h"
#include "content/ui/WeaponPanelContent.h"
#include "engine/object/GameObject.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/WeaponController.h"
#include "game/hud/BuyAmmoButton.h"
#include "game/hud/ChooseWeaponPanel.h"

namespace Game::UI {

namespace W = Content::UIWidgets;
using engine::Color;

engine::GameObject* AddWeaponHud(engine::GameObject* hudParent, Weapons::WeaponController& holder) {
    engine::GameObject* box =
        W::MakePanel("Weapon", hudParent, {1, 1}, {1, 1}, {1, 1}, {-20, -244}, {260, 48}, Color(0, 0, 0, 0.45f));
    engine::GameObject* icon = W::MakeRect("WeaponImage", box, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {40, 40});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    // Stretched over the box but 56 narrower and shifted right by 24: in the 260 wide box it
    // covers 52 to 256, clear of the icon, which ends at 46.
    engine::GameObject* textRect = W::MakeRect("AmmoRect", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {24, 0}, {-56, 0});
    engine::Text* ammo = W::MakeText("AmmoText", textRect, "", 28, Color::White(), engine::TextAnchor::MiddleCenter);
    // Shown by the holder for firearms only.
    ammo->SetEnabled(false);
    // No click callback is given here; the BuyAmmoButton component is added to the same object
    // instead.
    engine::Button* buy = W::MakeButton("BuyAmmoBtn", hudParent, "购买弹药", {1, 1}, {-150, -324}, {200, 52},
                                        Color(0.85f, 0.55f, 0.1f, 1), {});
    buy->GetGameObject()->AddComponent<Weapons::BuyAmmoButton>();
    buy->GetGameObject()->SetActive(false);
    // The whole box is the weapon button: a tap opens the weapon panel over the screen.
    engine::GameObject* canvas = hudParent->GetTransform()->Parent() ? hudParent->GetTransform()->Parent()->GetGameObject()
                                                                     : hudParent;
    // The panel goes under the HUD's parent when there is one, so it is not confined to the HUD's
    // own rectangle; a HUD without a parent holds it itself.
    engine::Handle<ChooseWeaponPanel> panel(AddWeaponPanel(canvas, holder));
    // Added after the icon and the text, so it lies over both and takes the taps for the whole
    // box.
    engine::GameObject* weaponButton = W::MakeRect("WeaponButton", box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* hit = weaponButton->AddComponent<engine::Image>();
    // Fully transparent: the image is there to be hit, not seen.
    hit->SetColor(Color(0, 0, 0, 0));
    weaponButton->AddComponent<engine::Button>()->OnClick().AddListener([panel] {
        if (ChooseWeaponPanel* p = panel.Get()) p->OpenPanel();
    });
    holder.AmmoText = ammo;
    holder.WeaponImage = image;
    holder.BuyAmmoBtn = buy->GetGameObject();
    return box;
}

}  // namespace Game::UI
