/*
 * Builds the shop's stock as a tree of game objects: the catalogue holds divisions, and a division
 * holds its items, each with an item component and an icon drawn from strokes. Build fills the
 * tree while its root is inactive, then switches it on and creates the store profile, the stuff
 * manager, the shop and the starter powers in that order. The stages depend on each other: the
 * clothes supply the hat for the starter pack, the powers go to StarterPowers, and the boosts
 * supply the shop's exchange item. The player template, the AmmoManager and the on-screen controls
 * are looked up, so they must exist beforehand.
 */
#include "content/economy/CatalogueContent.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "content/character/BodySlots.h"
#include "content/character/PlayerBody.h"
#include "content/economy/StarterPowers.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/StuffManager.h"
#include "content/economy/WearableModels.h"
#include "content/weapons/RangedWeapons.h"
#include "content/weapons/WeaponIcons.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemAmmo.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/GameItemWeapon.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/ShopManager.h"

namespace Content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Sprite;
using Game::Items::GameItem;
using Game::Items::SkinSlot;
using Game::Weapons::AmmoTypes;
using Icon = std::shared_ptr<Sprite>;
using S = WeaponIcons::Stroke;

GameObject* Child(GameObject& parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent.GetTransform(), false);
    return go;
}

// The pointers must stay valid until Add has assigned them; AddWeapons passes c_str() of a string
// that lives for a single loop turn.
struct Texts {
    const char* name;
    const char* description;
};

// Makes the item's object and fills the fields that every kind shares. It returns the concrete
// type so that the caller can set the rest, such as slots, duration or level. With gems true the
// price counts in gems, otherwise in money.
template <typename T>
T* Add(GameObject& division, int32_t id, const std::string& objectName, Texts texts, int32_t price, bool gems,
       Icon icon) {
    T* item = Child(division, objectName)->AddComponent<T>();
    item->ID = id;
    item->ShopVariables.Name = texts.name;
    item->ShopVariables.Description = texts.description;
    item->ShopVariables.price = price;
    item->ShopVariables.gemPrice = gems;
    item->ShopVariables.ItemIcon = std::move(icon);
    return item;
}

// A shop-list header; the division's items are its children.
GameObject* Division(GameObject& catalogue, int32_t id, const std::string& objectName, const char* name, Icon icon) {
    // The header is an item itself, at price 0 and marked as a division. Its game object is
    // returned to serve as the parent for the items that follow.
    GameItem* header = Add<GameItem>(catalogue, id, objectName, {name, ""}, 0, false, std::move(icon));
    header->ShopVariables.isDivision = true;
    return header->GetGameObject();
}

// --- icons: light silhouettes, as the weapon slots have

Icon Shirt(const char* name, bool longSleeves) {
    // Strokes have two end points, in a unit square with y upwards, and a thickness at each end.
    // Here reach is the x of the left cuff, and the right one mirrors it at 1 - reach: long
    // sleeves end at 0.14 and 0.86, low at y 0.3, while short ones stop at y 0.56.
    const float reach = longSleeves ? 0.14f : 0.24f;
    return WeaponIcons::Silhouette(name, {{{0.5f, 0.28f}, {0.5f, 0.68f}, 0.2f, 0.2f},
                                          {{0.36f, 0.72f}, {reach, longSleeves ? 0.3f : 0.56f}, 0.07f, 0.06f},
                                          {{0.64f, 0.72f}, {1 - reach, longSleeves ? 0.3f : 0.56f}, 0.07f, 0.06f}});
}

Icon Trousers() {
    return WeaponIcons::Silhouette("JeansIcon", {{{0.36f, 0.8f}, {0.64f, 0.8f}, 0.07f, 0.07f},
                                                 {{0.38f, 0.78f}, {0.34f, 0.12f}, 0.09f, 0.07f},
                                                 {{0.62f, 0.78f}, {0.66f, 0.12f}, 0.09f, 0.07f}});
}

Icon Shoe(const char* name, bool tall) {
    // The sole is the same for both kinds; only the shaft above the heel changes, up to 0.84 for a
    // tall boot and 0.44 for a shoe.
    return WeaponIcons::Silhouette(name, {{{0.3f, 0.26f}, {0.76f, 0.22f}, 0.1f, 0.08f},
                                          {{0.32f, 0.28f}, {0.32f, tall ? 0.84f : 0.44f}, 0.11f, 0.1f}});
}

Icon Suit() {
    // A stroke whose two ends coincide comes out as a disc, which makes the head here; the other
    // icons use the same trick for heads, lenses and coins.
    return WeaponIcons::Silhouette("HeroSuitIcon", {{{0.5f, 0.84f}, {0.5f, 0.84f}, 0.08f, 0.08f},
                                                    {{0.5f, 0.68f}, {0.5f, 0.42f}, 0.13f, 0.11f},
                                                    {{0.38f, 0.66f}, {0.2f, 0.86f}, 0.05f, 0.045f},
                                                    {{0.62f, 0.66f}, {0.8f, 0.86f}, 0.05f, 0.045f},
                                                    {{0.44f, 0.36f}, {0.36f, 0.08f}, 0.06f, 0.05f},
                                                    {{0.56f, 0.36f}, {0.64f, 0.08f}, 0.06f, 0.05f}});
}

Icon Hat() {
    return WeaponIcons::Silhouette("TopHatIcon", {{{0.12f, 0.3f}, {0.88f, 0.3f}, 0.05f, 0.05f},
                                                  {{0.5f, 0.36f}, {0.5f, 0.74f}, 0.2f, 0.2f}});
}

Icon Glasses() {
    return WeaponIcons::Silhouette("SunglassesIcon", {{{0.28f, 0.5f}, {0.28f, 0.5f}, 0.15f, 0.15f},
                                                      {{0.72f, 0.5f}, {0.72f, 0.5f}, 0.15f, 0.15f},
                                                      {{0.4f, 0.56f}, {0.6f, 0.56f}, 0.03f, 0.03f},
                                                      {{0.12f, 0.56f}, {0.04f, 0.64f}, 0.025f, 0.025f},
                                                      {{0.88f, 0.56f}, {0.96f, 0.64f}, 0.025f, 0.025f}});
}

Icon Mask() {
    return WeaponIcons::Silhouette("HeroMaskIcon", {{{0.2f, 0.52f}, {0.8f, 0.52f}, 0.13f, 0.13f},
                                                    {{0.34f, 0.54f}, {0.34f, 0.54f}, 0.06f, 0.06f},
                                                    {{0.66f, 0.54f}, {0.66f, 0.54f}, 0.06f, 0.06f},
                                                    {{0.08f, 0.5f}, {0.02f, 0.3f}, 0.03f, 0.02f},
                                                    {{0.92f, 0.5f}, {0.98f, 0.3f}, 0.03f, 0.02f}});
}

Icon Cartridges(const std::string& name, float length, int32_t count) {
    // Rounds standing side by side, each a case with a pointed head.
    std::vector<S> strokes;
    // The rounds share the middle 0.7 of the width, so count must be above zero. With 4 rounds the
    // step is 0.175 and the centres run from 0.2375 to 0.7625.
    const float step = 0.7f / float(count);
    for (int32_t i = 0; i < count; ++i) {
        const float x = 0.15f + step * (float(i) + 0.5f);
        strokes.push_back({{x, 0.15f}, {x, 0.15f + length}, step * 0.35f, step * 0.35f});
        // The head starts where the case ends and is 0.09 tall, so a round reaches up to 0.24 +
        // length; the longest in use, 0.48, ends at 0.72 and stays inside the square.
        strokes.push_back({{x, 0.15f + length}, {x, 0.24f + length}, step * 0.3f, step * 0.06f});
    }
    // The number of strokes is known only at run time, so they go in as a span instead of the
    // braced list the other icons use.
    return WeaponIcons::Silhouette(name, std::span<const S>(strokes));
}

Icon Rocket(const std::string& name, bool grenade) {
    // A grenade is a fat body with a short cap; otherwise the icon is a rocket on the diagonal,
    // with a nose that thins to 0.01 and a stroke across its tail for fins.
    if (grenade)
        return WeaponIcons::Silhouette(name, {{{0.5f, 0.42f}, {0.5f, 0.58f}, 0.24f, 0.24f},
                                              {{0.5f, 0.74f}, {0.5f, 0.86f}, 0.08f, 0.06f}});
    return WeaponIcons::Silhouette(name, {{{0.2f, 0.2f}, {0.7f, 0.7f}, 0.08f, 0.08f},
                                          {{0.7f, 0.7f}, {0.84f, 0.84f}, 0.08f, 0.01f},
                                          {{0.14f, 0.3f}, {0.3f, 0.14f}, 0.04f, 0.04f}});
}

Icon Battery(const std::string& name, bool high) {
    return WeaponIcons::Silhouette(name, {{{0.5f, 0.18f}, {0.5f, 0.72f}, 0.2f, 0.2f},
                                          {{0.5f, 0.8f}, {0.5f, 0.86f}, 0.08f, 0.08f},
                                          {{0.56f, 0.62f}, {0.42f, high ? 0.3f : 0.44f}, 0.04f, 0.03f}});
}

Icon AmmoIcon(AmmoTypes kind) {
    // The kind's number goes into the sprite's name, so kinds that share a drawing, such as the
    // two rockets, still get names of their own.
    const std::string name = "Ammo" + std::to_string(int32_t(kind)) + "Icon";
    // There is no default label, so a compiler can warn when a new kind lacks a case. None, or a
    // value outside the list, falls through to the generic picture of three rounds.
    switch (kind) {
        case AmmoTypes::手枪子弹: return Cartridges(name, 0.22f, 4);
        case AmmoTypes::马格南子弹: return Cartridges(name, 0.3f, 3);
        case AmmoTypes::北约制式子弹: return Cartridges(name, 0.42f, 4);
        case AmmoTypes::步枪子弹: return Cartridges(name, 0.48f, 3);
        case AmmoTypes::霰弹枪子弹: return Cartridges(name, 0.36f, 2);
        case AmmoTypes::火箭弹: return Rocket(name, false);
        case AmmoTypes::跟踪导弹: return Rocket(name, false);
        case AmmoTypes::榴弹: return Rocket(name, true);
        case AmmoTypes::电池: return Battery(name, false);
        case AmmoTypes::高压电池: return Battery(name, true);
        case AmmoTypes::None: break;
    }
    return Cartridges(name, 0.3f, 3);
}

Icon Wings() {
    return WeaponIcons::Silhouette("FlyIcon", {{{0.5f, 0.2f}, {0.5f, 0.8f}, 0.07f, 0.05f},
                                               {{0.46f, 0.6f}, {0.1f, 0.84f}, 0.07f, 0.03f},
                                               {{0.54f, 0.6f}, {0.9f, 0.84f}, 0.07f, 0.03f},
                                               {{0.46f, 0.5f}, {0.16f, 0.6f}, 0.05f, 0.02f},
                                               {{0.54f, 0.5f}, {0.84f, 0.6f}, 0.05f, 0.02f}});
}

Icon RopeIcon() {
    return WeaponIcons::Silhouette("RopeIcon", {{{0.12f, 0.12f}, {0.74f, 0.74f}, 0.02f, 0.02f},
                                                {{0.74f, 0.74f}, {0.88f, 0.62f}, 0.04f, 0.03f},
                                                {{0.74f, 0.74f}, {0.62f, 0.88f}, 0.04f, 0.03f},
                                                {{0.74f, 0.74f}, {0.9f, 0.9f}, 0.04f, 0.02f}});
}

Icon Kick() {
    return WeaponIcons::Silhouette("SuperKickIcon", {{{0.3f, 0.86f}, {0.3f, 0.86f}, 0.08f, 0.08f},
                                                     {{0.3f, 0.74f}, {0.36f, 0.46f}, 0.08f, 0.08f},
                                                     {{0.36f, 0.46f}, {0.2f, 0.1f}, 0.06f, 0.05f},
                                                     {{0.36f, 0.46f}, {0.86f, 0.52f}, 0.06f, 0.07f}});
}

Icon Landing() {
    return WeaponIcons::Silhouette("SuperLandingIcon", {{{0.5f, 0.9f}, {0.5f, 0.46f}, 0.02f, 0.07f},
                                                        {{0.5f, 0.36f}, {0.5f, 0.36f}, 0.12f, 0.12f},
                                                        {{0.08f, 0.12f}, {0.92f, 0.12f}, 0.04f, 0.04f},
                                                        {{0.3f, 0.2f}, {0.16f, 0.34f}, 0.02f, 0.02f},
                                                        {{0.7f, 0.2f}, {0.84f, 0.34f}, 0.02f, 0.02f}});
}

Icon Climb() {
    return WeaponIcons::Silhouette("WallClimbIcon", {{{0.78f, 0.06f}, {0.78f, 0.94f}, 0.05f, 0.05f},
                                                     {{0.54f, 0.74f}, {0.54f, 0.74f}, 0.08f, 0.08f},
                                                     {{0.5f, 0.62f}, {0.46f, 0.36f}, 0.08f, 0.07f},
                                                     {{0.52f, 0.58f}, {0.72f, 0.76f}, 0.04f, 0.035f},
                                                     {{0.46f, 0.38f}, {0.7f, 0.24f}, 0.045f, 0.04f}});
}

Icon Bolt(const char* name) {
    return WeaponIcons::Silhouette(name, {{{0.62f, 0.92f}, {0.36f, 0.5f}, 0.05f, 0.07f},
                                          {{0.36f, 0.5f}, {0.64f, 0.5f}, 0.07f, 0.07f},
                                          {{0.64f, 0.5f}, {0.38f, 0.08f}, 0.07f, 0.03f}});
}

Icon Figure(const char* name) {
    return WeaponIcons::Silhouette(name, {{{0.5f, 0.8f}, {0.5f, 0.8f}, 0.12f, 0.12f},
                                          {{0.5f, 0.6f}, {0.5f, 0.34f}, 0.16f, 0.13f},
                                          {{0.42f, 0.3f}, {0.38f, 0.06f}, 0.07f, 0.06f},
                                          {{0.58f, 0.3f}, {0.62f, 0.06f}, 0.07f, 0.06f},
                                          {{0.16f, 0.9f}, {0.3f, 0.7f}, 0.03f, 0.02f},
                                          {{0.84f, 0.9f}, {0.7f, 0.7f}, 0.03f, 0.02f}});
}

Icon Gift() {
    return WeaponIcons::Silhouette("StarterPackIcon", {{{0.22f, 0.36f}, {0.78f, 0.36f}, 0.2f, 0.2f},
                                                       {{0.16f, 0.66f}, {0.84f, 0.66f}, 0.06f, 0.06f},
                                                       {{0.5f, 0.72f}, {0.34f, 0.88f}, 0.05f, 0.04f},
                                                       {{0.5f, 0.72f}, {0.66f, 0.88f}, 0.05f, 0.04f}});
}

Icon Coins() {
    return WeaponIcons::Silhouette("MoneyBonusIcon", {{{0.36f, 0.3f}, {0.36f, 0.3f}, 0.22f, 0.22f},
                                                      {{0.64f, 0.56f}, {0.64f, 0.56f}, 0.22f, 0.22f},
                                                      {{0.64f, 0.46f}, {0.64f, 0.66f}, 0.04f, 0.04f}});
}

Icon Header(const char* name) {
    // One drawing serves all the divisions; only the sprite's name differs.
    return WeaponIcons::Silhouette(name, {{{0.12f, 0.5f}, {0.88f, 0.5f}, 0.06f, 0.06f},
                                          {{0.5f, 0.5f}, {0.5f, 0.5f}, 0.16f, 0.16f}});
}

// --- the divisions

std::string WeaponName(std::string_view object) {
    // The keys are the weapons' object names and must match exactly, including case. They tie the
    // shop's wording to the player template, so renaming a weapon object there means changing its
    // key here.
    static constexpr std::pair<std::string_view, const char*> names[] = {
        {"Bat", "棒球棍"},           {"PlasmaBlades", "等离子刃"}, {"Pistol", "手枪"},
        {"AssaultRifle", "突击步枪"}, {"Shotgun", "霰弹枪"},        {"Minigun", "加特林机枪"},
        {"LaserGun", "激光枪"},      {"FireEyes", "火焰之眼"},      {"RocketLauncher", "火箭筒"},
        {"GrenadeLauncher", "榴弹发射器"}};
    for (const auto& [key, name] : names)
        if (key == object) return name;
    // A weapon missing from the table is still sold, under its object name.
    return std::string(object);
}

// The weapons of the player template's slots after the fists; the slot's template where it
// has one, else the weapon built into the template.
void AddWeapons(GameObject& catalogue) {
    GameObject* division = Division(catalogue, 1, "Weapons", "武器", Header("WeaponsHeaderIcon"));
    // The weapons are read from the registered player template, not from a player in the scene, so
    // the template has to be registered before the catalogue is built. Without it, or without a
    // weapon controller on it, the division keeps its header but stays empty.
    const GameObject* player = engine::Templates::Get(PlayerBody::kTemplateName).Get();
    const auto* holder = player ? player->GetComponent<Game::Weapons::WeaponController>() : nullptr;
    if (!holder) {
        engine::Log::Error("Catalogue: no player template with weapons");
        return;
    }
    // Ids advance only for slots that hold a weapon, while price and level follow the slot number.
    // If slot 3 were empty, slot 4 would get id 103 but still cost 1600, and the ids after it
    // would shift as well. Adding or clearing a slot in the template therefore changes which
    // weapon an id stands for.
    int32_t id = 101;
    for (size_t i = 1; i < holder->WeaponSet.Slots.size(); ++i) {
        const Game::Weapons::WeaponSlot& slot = holder->WeaponSet.Slots[i];
        Game::Weapons::Weapon* weapon = slot.WeaponPrefab.Get() ? slot.WeaponPrefab.Get() : slot.WeaponInstance.Get();
        if (!weapon) continue;
        const std::string object = weapon->GetGameObject()->Name();
        const std::string name = WeaponName(object);
        // Slot 1 costs 700, and each later slot 300 more.
        const int32_t price = 400 + 300 * int32_t(i);
        // The name doubles as the description, and the icon is the weapon's own image, so the shop
        // and the weapon show the same picture.
        auto* item = Add<Game::Items::GameItemWeapon>(*division, id++, object, {name.c_str(), name.c_str()}, price,
                                                      false, weapon->image);
        item->Weapon = weapon;
        // Integer division moves the level up at every third slot: slots 1 and 2 need level 1,
        // slots 3 to 5 level 2, slots 6 to 8 level 3.
        item->ShopVariables.playerLvl = 1 + int32_t(i) / 3;
    }
}

// Derives all the shop's wording, the price and the icon from the kind and the stack size, so both
// must be set before the call. A stack of 12 costs 50 + 24 = 74 and is described as the kind's
// name followed by x12. Whatever the item held in these fields is overwritten.
void Describe(Game::Items::GameItemAmmo& item) {
    item.ShopVariables.Name = std::string(Game::Weapons::ToString(item.AmmoType));
    item.ShopVariables.Description = item.ShopVariables.Name + " x" + std::to_string(item.ShopVariables.PerStackAmount);
    item.ShopVariables.price = 50 + 2 * item.ShopVariables.PerStackAmount;
    item.ShopVariables.MaxAmount = 0;
    item.ShopVariables.ItemIcon = AmmoIcon(item.AmmoType);
}

// The reserves' own items join the catalogue; every other kind gets a pack whose reserve its
// initialisation makes.
void AddAmmo(GameObject& catalogue) {
    GameObject* division = Division(catalogue, 2, "Ammo", "弹药", Header("AmmoHeaderIcon"));
    std::vector<AmmoTypes> held;
    if (auto* reserves = Game::Weapons::AmmoManager::Instance()) {
        // The reserves' whole object moves under the ammunition header, so its items appear in the
        // shop without being copied. They keep the ids and stack sizes they came with; only the
        // shop fields that Describe writes are replaced.
        reserves->GetTransform()->SetParent(division->GetTransform(), false);
        for (auto* item : reserves->GetGameObject()->GetComponentsInChildren<Game::Items::GameItemAmmo>(true)) {
            Describe(*item);
            // Remembered so that the loop over the packs below does not offer the same kind twice.
            held.push_back(item->AmmoType);
        }
    } else {
        // Not fatal: held stays empty, so all five packs are added.
        engine::Log::Error("Catalogue: no AmmoManager; the ammunition packs make no reserves");
    }
    struct Pack {
        int32_t id;
        AmmoTypes kind;
        int32_t stack;
    };
    // These ids leave room below for the reserves' own items; AddBoosts looks for 401 and 402
    // among those.
    static constexpr Pack packs[] = {{406, AmmoTypes::马格南子弹, 12}, {407, AmmoTypes::火箭弹, 4},
                                     {408, AmmoTypes::跟踪导弹, 2},   {409, AmmoTypes::榴弹, 6},
                                     {410, AmmoTypes::高压电池, 1}};
    for (const Pack& p : packs) {
        if (std::find(held.begin(), held.end(), p.kind) != held.end()) continue;
        // The empty texts, zero price and missing icon are only placeholders: Describe replaces
        // them once the kind and the stack size are set.
        auto* item = Add<Game::Items::GameItemAmmo>(*division, p.id, std::string("Ammo") + std::to_string(p.id),
                                                    {"", ""}, 0, false, nullptr);
        item->AmmoType = p.kind;
        item->ShopVariables.PerStackAmount = p.stack;
        Describe(*item);
    }
}

// Every call makes a new material, so changing the colour of one garment leaves the others alone.
std::shared_ptr<engine::Material> Paint(const char* name, const Color& c) {
    auto m = engine::Material::Create("Standard");
    m->SetName(name);
    m->SetMainColor(c);
    return m;
}

// For garments that are only a new colour on the body: the item names the slots it covers and one
// material for them, and no mesh. The jacket and the boots bring meshes of their own and are
// therefore built directly with Add.
Game::Items::GameItemClothes* Recolour(GameObject& division, int32_t id, const char* object, Texts texts,
                                       int32_t price, Icon icon, std::vector<SkinSlot> slots,
                                       std::shared_ptr<engine::Material> paint) {
    auto* c = Add<Game::Items::GameItemClothes>(division, id, object, texts, price, false, std::move(icon));
    c->OccupiedSlots = std::move(slots);
    c->OnlyChangeMat = true;
    c->SkinMaterials = {std::move(paint)};
    c->PreviewVariables.CameraPosition = c->PreviewVariables.DummyPosition = Game::Items::PreviewPosition::Wardrobe;
    return c;
}

// For things worn as a separate model in a single slot. The model is looked up by template name at
// once, so the template must already be registered when this runs.
template <typename T>
T* Accessory(GameObject& division, int32_t id, const char* object, Texts texts, int32_t price, Icon icon,
             SkinSlot slot, std::string_view model) {
    auto* a = Add<T>(division, id, object, texts, price, false, std::move(icon));
    a->OccupiedSlots = {slot};
    a->ModelPrefab = engine::Templates::Get(model);
    a->PreviewVariables.CameraPosition = a->PreviewVariables.DummyPosition = Game::Items::PreviewPosition::Wardrobe;
    return a;
}

// Items that are needed again after they are made. The pointers do not own anything: the items
// belong to the catalogue's objects and the pointers hold only as long as those do.
struct Wardrobe {
    Game::Items::GameItemAccessory* hat = nullptr;
    Game::Items::GameItemAccessory* mask = nullptr;
};

Wardrobe AddClothes(GameObject& catalogue) {
    // Has to come first: Accessory fetches the hat, the glasses and the mask from the registered
    // templates by name.
    WearableModels::RegisterTemplates();
    GameObject* clothes = Division(catalogue, 3, "Clothes", "服装", Header("ClothesHeaderIcon"));
    Recolour(*clothes, CatalogueContent::kRedShirtID, "RedShirt", {"红色T恤", "鲜红的短袖T恤"}, 300, Shirt("RedShirtIcon", false),
             {SkinSlot::Body, SkinSlot::Arms}, Paint("RedShirt", Color(0.8f, 0.1f, 0.1f)));
    Recolour(*clothes, CatalogueContent::kJeansID, "Jeans", {"牛仔裤", "蓝色牛仔裤"}, 300, Trousers(),
             {SkinSlot::Thighs, SkinSlot::Shins},
             Paint("Denim", Color(0.16f, 0.26f, 0.5f)));
    Recolour(*clothes, 303, "WhiteSneakers", {"白色球鞋", "轻便的白色球鞋"}, 200, Shoe("SneakersIcon", false),
             {SkinSlot::Foots}, Paint("WhiteSneakers", Color(0.92f, 0.92f, 0.9f)));

    auto* jacket = Add<Game::Items::GameItemClothes>(*clothes, CatalogueContent::kJacketID, "LeatherJacket",
                                                     {"皮夹克", "带拉链的黑色皮夹克"},
                                                     800, false, Shirt("LeatherJacketIcon", true));
    // The same two slots as the red shirt. The hero suit claims them too, along with thighs and
    // shins, so these garments compete for the same parts of the body.
    jacket->OccupiedSlots = {SkinSlot::Body, SkinSlot::Arms};
    jacket->SkinMesh = WearableModels::JacketMesh();
    jacket->SkinMaterials = WearableModels::JacketMaterials();
    jacket->StatAttributes = {{Game::Shop::StatsList::BulletsDefence, 5}};
    auto* boots = Add<Game::Items::GameItemClothes>(*clothes, 305, "KneeBoots", {"长筒靴", "过膝的棕色皮靴"}, 600,
                                                    false, Shoe("KneeBootsIcon", true));
    // The boots reach over the shins, so they claim that slot as well as the feet and share it
    // with the jeans.
    boots->OccupiedSlots = {SkinSlot::Foots, SkinSlot::Shins};
    boots->SkinMesh = WearableModels::BootsMesh();
    boots->SkinMaterials = WearableModels::BootsMaterials();

    // The accessories are made before the clothes are complete because the hero suit, the last
    // garment, needs a pointer to the mask.
    GameObject* accessories = Division(catalogue, 4, "Accessories", "配饰", Header("AccessoriesHeaderIcon"));
    Wardrobe w;
    w.hat = Accessory<Game::Items::GameItemAccessory>(*accessories, CatalogueContent::kHatID, "TopHat",
                                                      {"礼帽", "黑色高顶礼帽"}, 500, Hat(), SkinSlot::Hat,
                                                      WearableModels::kHatTemplate);
    Accessory<Game::Items::GameItemAccessory>(*accessories, CatalogueContent::kGlassesID, "Sunglasses",
                                              {"墨镜", "金框墨镜"}, 400, Glasses(), SkinSlot::Glass,
                                              WearableModels::kGlassesTemplate);
    w.mask = Accessory<Game::Items::GameItemAccessory>(*accessories, CatalogueContent::kMaskID, "HeroMask",
                                                       {"英雄面罩", "遮住双眼的红色面罩"}, 20, Mask(), SkinSlot::Mask,
                                                       WearableModels::kMaskTemplate);
    // Accessory prices everything in money, so the flag is set afterwards to turn the 20 into
    // gems.
    w.mask->ShopVariables.gemPrice = true;

    // The suit comes with its mask: worn and taken off together.
    auto* suit = Recolour(*clothes, 306, "HeroSuit", {"英雄战衣", "蓝色紧身战衣，附送英雄面罩"}, 30, Suit(),
                          {SkinSlot::Body, SkinSlot::Arms, SkinSlot::Thighs, SkinSlot::Shins},
                          Paint("HeroSuit", Color(0.12f, 0.25f, 0.75f)));
    // Recolour prices in money as well; this makes the suit cost 30 gems.
    suit->ShopVariables.gemPrice = true;
    suit->RelatedAccesories = {w.mask};
    // Twice the bullet defence of the leather jacket.
    suit->StatAttributes = {{Game::Shop::StatsList::BulletsDefence, 10}};
    return w;
}

// Finds a control by its full path in the interface, so renaming or moving one there breaks the
// link. A missing button is logged and comes back as null; the power is still created, and the
// caller has to cope with the null, as the hiding loop in AddPowers does.
GameObject* Button(const char* path) {
    static constexpr const char* kControls = "UI/Canvas/Game/Controls/Character/OnGroundControls/";
    GameObject* go = GameObject::Find(std::string(kControls) + path);
    if (!go) engine::Log::Errorf("Catalogue: no power button '{}{}'", kControls, path);
    return go;
}

// Returns all five powers, which Build hands on to StarterPowers. Fly, rope and kick are tied to
// buttons and marked active; landing and wall climb have neither.
std::vector<engine::Handle<Game::Items::GameItemAbility>> AddPowers(GameObject& catalogue) {
    using namespace Game::Items;
    GameObject* division = Division(catalogue, 5, "Powers", "超能力", Header("PowersHeaderIcon"));
    auto* fly = Add<GameItemFly>(*division, CatalogueContent::kFlyID, "SuperFly", {"超级飞行", "在城市上空自由飞翔"},
                                 5000, false, Wings());
    fly->FlyButton = Button("Fly");
    auto* rope = Add<GameItemRope>(*division, CatalogueContent::kRopeID, "Rope", {"飞索", "射出绳索，荡过街道"}, 3000,
                                   false, RopeIcon());
    rope->ShotRopeButton = Button("ShootRope");
    auto* kick = Add<GameItemSuperKick>(*division, CatalogueContent::kSuperKickID, "SuperKick",
                                        {"超级飞踢", "一脚把敌人踢飞"}, 3000, false, Kick());
    kick->KickButton = Button("SuperKick");
    auto* landing = Add<GameItemSuperLanding>(*division, CatalogueContent::kSuperLandingID, "SuperLanding",
                                              {"英雄落地", "从高处落下毫发无伤"}, 2000, false, Landing());
    auto* climb = Add<GameItemWallClimb>(*division, CatalogueContent::kWallClimbID, "WallClimb",
                                         {"飞檐走壁", "攀上任何一面墙"}, 2000, false, Climb());
    // A button shows while its power is on: the power's item shows it when put on.
    for (GameObject* button : {fly->FlyButton.Get(), rope->ShotRopeButton.Get()})
        if (button) button->SetActive(false);
    // The powers with a button go into the active slots.
    for (GameItemAbility* power : {static_cast<GameItemAbility*>(fly), static_cast<GameItemAbility*>(rope),
                                   static_cast<GameItemAbility*>(kick)})
        power->IsActive = true;
    return {fly, rope, kick, landing, climb};
}

// Adds the timed boosts, the starter pack and the money bonus, and returns the bonus because Build
// also gives it to the shop as its exchange item. It needs the hat, so it has to run after
// AddClothes.
Game::Items::GameItemBonus* AddBoosts(GameObject& catalogue, const Wardrobe& w) {
    using namespace Game::Items;
    GameObject* division = Division(catalogue, 6, "Boosts", "道具", Header("BoostsHeaderIcon"));
    auto* charge = Add<GameItemPowerUp>(*division, 501, "PowerCharge", {"超能充能", "一分钟的超能状态"}, 5, true,
                                        Bolt("PowerChargeIcon"));
    // In seconds, matching the one minute promised in the description; the change of hero below
    // lasts 120 for its two minutes. Text and number have to be changed together.
    charge->Duration = 60;
    charge->ShopVariables.MaxAmount = 0;
    auto* changer = Add<GameItemPlayerChanger>(*division, 601, "RedHero", {"变身：红衣侠", "变成红衣侠两分钟"}, 10,
                                               true, Figure("RedHeroIcon"));
    changer->Duration = 120;
    changer->ShopVariables.MaxAmount = 0;
    // The change of hero works from a second player template, again found by name, so that
    // template must be registered before the catalogue is built.
    changer->NewPlayerPrefab = engine::Templates::Get(PlayerBody::kSecondLookName);

    // Packs existing items instead of making new ones. The two boxes of ammunition are found by id
    // among the AmmoManager's items; if there is no manager, or an id is not found, that box is
    // left out without a message and the pack still holds the hat.
    auto* pack = Add<GameItemPack>(*division, 701, "StarterPack", {"新手礼包", "礼帽和两盒子弹"}, 800, false, Gift());
    for (int32_t id : {401, 402})
        if (auto* reserves = Game::Weapons::AmmoManager::Instance())
            for (auto* ammo : reserves->GetGameObject()->GetComponentsInChildren<GameItemAmmo>(true))
                if (ammo->ID == id) pack->PackedItems.emplace_back(ammo);
    pack->PackedItems.emplace_back(w.hat);

    // Also the shop's exchange: missing money bought with gems.
    auto* money = Add<GameItemBonus>(*division, CatalogueContent::kMoneyBonusID, "MoneyBonus",
                                     {"1000金钱", "用宝石兑换1000金钱"}, 10, true, Coins());
    money->BonusType = BonusTypes::Money;
    // The amount also stands in the item's name and description, so the three must agree.
    money->BonusValue = 1000;
    money->ShopVariables.InstantEquip = true;
    money->ShopVariables.MaxAmount = 0;
    return money;
}

}  // namespace

GameObject* CatalogueContent::Build() {
    GameObject* catalogue = GameObject::Create(kObjectName);
    // The items get their fields, links and icons only after their components are added, so the
    // root stays off until the whole tree is filled in.
    catalogue->SetActive(false);
    catalogue->AddComponent<Game::Items::ItemsManager>();
    AddWeapons(*catalogue);
    AddAmmo(*catalogue);
    // Kept for AddBoosts, which packs the hat.
    const Wardrobe w = AddClothes(*catalogue);
    auto powers = AddPowers(*catalogue);
    Game::Items::GameItemBonus* money = AddBoosts(*catalogue, w);
    // From here on the catalogue is complete: nothing below adds items to it, and the managers
    // that follow are created as objects of their own.
    catalogue->SetActive(true);

    // Asked before the shop starts: its start may store a loadout.
    const bool newGame = !StarterPowers::LoadoutStored();
    GameObject::Create("PlayerStoreProfile")->AddComponent<Game::Shop::PlayerStoreProfile>();
    // Before the shop: the shop's start puts the stored loadout back on through it.
    GameObject::Create("StuffManager")->AddComponent<Game::Shop::StuffManager>();
    // The shop's start builds the catalogue.
    auto* shop = GameObject::Create(kShopName)->AddComponent<Game::Shop::ShopManager>();
    // The bonus is therefore both an ordinary item in the boosts division and the shop's way to
    // turn gems into missing money.
    shop->ExchangeItem = money;
    auto* starter = GameObject::Create("StarterPowers")->AddComponent<StarterPowers>();
    starter->Powers = std::move(powers);
    // Uses the answer taken before the shop existed; asking again here could find a loadout that
    // the shop itself had just stored and mistake a new game for an old one.
    starter->NewGame = newGame;
    return catalogue;
}

}  // namespace Content
