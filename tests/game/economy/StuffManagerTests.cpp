// Equipping catalogue items: each kind's step, skins with their conflicts and related items,
// dressing decisions on a model, stat bonuses, the new game's loadout and the shop's equip step.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/BaseProfile.h"
#include "game/economy/GameItemBonus.h"
#include "game/economy/GameItemPowerUp.h"
#include "game/economy/GameItemVehicle.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/RenderAlpha.h"
#include "game/vehicles/GarageManager.h"
#include "tests/game/economy/StuffFixture.h"

using namespace stufftest;
using Game::Character::Superpowers::PlayerAbilityManager;
using Game::GlobalComponent::BaseProfile;

namespace {

using StuffManagerTest = StuffTest;

// The rows share one player and run in order, so a row may rely on the one before it: the second
// tap on the shirt takes off what the first put on. A new row has to leave the later ones their
// starting state.
TEST_F(StuffManagerTest, EachKindOfItemTakesItsOwnStep) {
    auto* shirt = Skin(1, {SkinSlot::Body});
    auto* hat = Accessory(2, {SkinSlot::Hat});
    auto* bonus = Item<GameItemBonus>(3, 0);
    bonus->BonusValue = 250;
    auto* boost = Item<GameItemPowerUp>(4, 10);
    // The packed accessory takes the Glass slot so that wearing it does not push out the hat from
    // an earlier row.
    auto* packedHat = Accessory(5, {SkinSlot::Glass});
    auto* pack = Item<GameItemPack>(6, 10);
    pack->PackedItems = {packedHat};
    auto* fly = Power(7, true);
    // Money is a kind with no equip step of its own, which the last block needs.
    auto* odd = Item(8, 10);
    odd->Type = ItemsTypes::Money;
    auto* car = Item<GameItemVehicle>(9, 10);
    car->VehiclePrefab = engine::GameObject::Create("Car");
    // The garage has to exist before the vehicle row, which hands it the car's prefab.
    auto* garage = engine::GameObject::Create("Garage")->AddComponent<Game::Vehicle::GarageManager>();
    OpenShop();
    // The power starts in a slot, so equipping it in the table means taking it out.
    PlayerAbilityManager::AddAbility(fly, 0);

    struct Case {
        const char* label;
        GameItem* item;
        // Run after the equip call, so it sees the result. The item pointers are captured by
        // value, and Worn is static and needs no capture.
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"clothes are put on", shirt, [] { return Worn("BodyID") == 1; }},
        {"a second tap takes them off", shirt, [] { return Worn("BodyID") == 0; }},
        {"an accessory is put on", hat, [] { return Worn("HatID") == 2; }},
        {"a money bonus adds its value", bonus, [] { return PlayerInfoManager::Money() == 250; }},
        {"a power-up starts", boost, [boost] { return boost->isActive; }},
        {"a second tap stops it", boost, [boost] { return !boost->isActive; }},
        {"a pack gives what it holds, which is then worn", pack,
         [packedHat] { return ShopManager::BoughtAlredy(packedHat) && Worn("GlassID") == 5; }},
        {"a power in a slot is taken out", fly, [fly] { return !PlayerAbilityManager::IsAbilityAdded(fly); }},
        {"a vehicle goes to the garage", car, [garage, car] { return garage->MainVehicleTemplate() == car->VehiclePrefab.Get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        stuff->EquipItem(c.item, false);
        EXPECT_TRUE(c.done());
    }
    // The chosen vehicle is remembered by its item id, 9, and not by its prefab.
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("MainVehicle", 0), 9);
    // "+7" comes from adding the power to its slot before the table and "-7" from its own row; no
    // other row switched it.
    EXPECT_EQ(switched, (std::vector<std::string>{"+7", "-7"}));
    // The test never saves by itself, so the stored copy matching the live one shows that
    // equipping does.
    EXPECT_EQ(BaseProfile::GetValue<Loadout>("Loadout").Skin, PlayerStoreProfile::CurrentLoadout.Skin) << "saved";
    {
        // A kind without a step is logged as an error, unlike the warnings for an item of the
        // wrong class.
        engine::LogCapture log;
        stuff->EquipItem(odd, false);
        EXPECT_EQ(log.Count(engine::LogType::Error, "Unknown item type"), 1);
    }
}

// The kind is read from Type, but each step needs the matching class. One plain item is given each
// kind in turn and must be turned away with that step's own warning, leaving the worn skins as
// they were.
TEST_F(StuffManagerTest, AnItemOfTheWrongClassForItsKindIsRefused) {
    struct Case {
        ItemsTypes type;
        const char* warning;
    };
    const Case cases[] = {
        {ItemsTypes::Weapon, "Trying to proceed unknown item as weapon."},
        {ItemsTypes::PatronContainer, "Trying to proceed unknown item as ammo."},
        {ItemsTypes::Clothes, "Trying to proceed unknown item as skin."},
        {ItemsTypes::Accessory, "Trying to proceed unknown item as skin."},
        {ItemsTypes::Ability, "Trying to proceed unknown item as ability."},
        {ItemsTypes::Pack, "Trying to proceed unknown item as ItemPack."},
        {ItemsTypes::Bonus, "Trying to proceed unknown item as bonus."},
        {ItemsTypes::PowerUp, "Trying to proceed unknown item as PowerUp."},
        {ItemsTypes::Vehicle, "Trying to proceed unknown item as vehicle."},
    };
    auto* plain = Item(1, 10);
    OpenShop();
    // A copy, not a reference, since it has to keep the state from before the calls.
    const Loadout before = PlayerStoreProfile::CurrentLoadout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        plain->Type = c.type;
        engine::LogCapture log;
        stuff->EquipItem(plain, false);
        EXPECT_EQ(log.Count(engine::LogType::Warning, c.warning), 1);
        EXPECT_EQ(PlayerStoreProfile::CurrentLoadout.Skin, before.Skin);
    }
    // No item: only the bonuses are counted again; nothing is stored.
    BaseProfile::ClearValue("Loadout");
    // A made-up bonus of 7 with nothing worn: the recount must bring it back to 0, which shows
    // that it starts from scratch and does not add to old values.
    stats->upgradeValues.GetStatMas(StatsList::Health)->bonusvalue = 7;
    stuff->EquipItem(nullptr, false);
    EXPECT_EQ(Bonus(StatsList::Health), 0);
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));
}

// Follows one outfit change from start to end: which worn skins count as conflicts, what leaves
// along with a removed garment, and how a garment over several slots is drawn on both models.
TEST_F(StuffManagerTest, NewClothesTakeTheirSlotsFromWhatWasWornThere) {
    auto* fly = Power(1, true);
    auto* shirt = Skin(2, {SkinSlot::Body});
    shirt->RelatedAbilitys = {fly};
    auto* sleeves = Skin(3, {SkinSlot::Arms});
    // The jacket and the suit cover the same two slots in opposite order, so their first slots
    // differ, and that is what the conflict check compares.
    auto* jacket = Skin(4, {SkinSlot::Arms, SkinSlot::Body});
    auto* suit = Skin(5, {SkinSlot::Body, SkinSlot::Arms});
    auto* belt = Accessory(6, {SkinSlot::AddBody});
    suit->RelatedAccesories = {belt};
    OpenShop();
    PlayerAbilityManager::AddAbility(fly, 0);
    stuff->EquipSkin(shirt, false);
    stuff->EquipSkin(sleeves, false);

    // Only a worn skin whose first slot differs from the suit's is a conflict.
    EXPECT_EQ(StuffManager::GetSkinConflicts(suit), (std::vector<GameItem*>{sleeves}));
    stuff->EquipSkin(jacket, false);
    // The jacket is found under Body and again under Arms, so the list may hold the same item
    // twice and a caller has to cope with that.
    EXPECT_EQ(StuffManager::GetSkinConflicts(suit), (std::vector<GameItem*>{jacket, jacket})) << "once per slot";
    {
        engine::LogCapture log;
        // A power has no slots to compare, so the answer is an empty list and a warning.
        EXPECT_TRUE(StuffManager::GetSkinConflicts(fly).empty());
        EXPECT_EQ(log.Count(engine::LogType::Warning, "Trying to proceed unknown item as skin or accessory."), 1);
    }
    EXPECT_FALSE(PlayerAbilityManager::IsAbilityAdded(fly)) << "the jacket took the shirt off, and its power with it";

    stuff->EquipItem(suit, false);
    EXPECT_EQ(Worn("BodyID"), 5);
    EXPECT_EQ(Worn("ArmsID"), 5);
    EXPECT_EQ(Worn("AddBodyID"), 6) << "with its related accessory";
    // Both models must end up alike, as the ragdoll wears what the body does.
    for (StuffHelper* model : {body, ragdoll}) {
        SCOPED_TRACE(model->GetGameObject()->Name());
        const SkinnedMeshRenderer* torso = model->SlotRenderers.BodyRenderer.Get();
        EXPECT_TRUE(torso->Enabled());
        // The suit's mesh covers both slots but is drawn by the renderer of its first one, Body.
        // The Arms renderer is switched off, or the arms would show alongside it.
        EXPECT_EQ(torso->SharedMesh(), suit->SkinMesh);
        EXPECT_EQ(torso->SharedMaterials(), suit->SkinMaterials);
        EXPECT_FALSE(model->SlotRenderers.ArmsRenderer->Enabled());
        // One child means that the belt was hung on the model once, although the suit that brought
        // it fills two slots.
        EXPECT_EQ(model->Bodyholder->ChildCount(), 1);
    }
    // A tap on worn clothes takes them off with their accessory.
    stuff->EquipItem(suit, false);
    for (std::string_view key : {"BodyID", "ArmsID", "AddBodyID"}) EXPECT_EQ(Worn(key), 0) << key;
    EXPECT_EQ(body->Bodyholder->ChildCount(), 0);
}

// Passing a model and a loadout dresses that model from that loadout instead of the player's.
// Default clothes fill in where nothing is worn, and the cases show when a default garment is
// drawn, held back or hidden.
TEST_F(StuffManagerTest, AModelIsDressedFromALoadoutOverItsDefaultClothes) {
    auto* ownTorso = Skin(90, {SkinSlot::Body});
    auto* ownLegs = Skin(91, {SkinSlot::Thighs, SkinSlot::Shins});
    auto* cape = Skin(92, {SkinSlot::ExternalBody});
    cape->HideByDefault = true;
    // The paint changes materials alone, so it colours the renderers of both its slots and leaves
    // their meshes as they were, here none.
    auto* paint = Skin(10, {SkinSlot::Foots, SkinSlot::Hands});
    paint->OnlyChangeMat = true;
    // The boots cover Shins, which is just one of the two slots of the model's own legs, and that
    // is enough to keep those legs from being drawn.
    auto* boots = Skin(11, {SkinSlot::Shins});
    // Items 12 and 13 are worn by id through the loadout below, so no pointers are kept. The
    // second has no model to show.
    Accessory(12, {SkinSlot::LeftBracelet, SkinSlot::RightBracelet});
    Accessory(13, {SkinSlot::Mask}, false);
    OpenShop();
    // A preview model and loadout are dressed without touching the player's.
    StuffHelper* preview = Model("Preview");
    preview->DefaultClotheses = {ownTorso, ownLegs, cape};
    Loadout look = Loadout::New();
    for (std::string_view key : {"FootsID", "HandsID"}) look.Skin[std::string(key)] = 10;
    look.Skin["LowerLegsID"] = 11;
    look.Skin["LeftBraceletID"] = look.Skin["RightBraceletID"] = 12;
    look.Skin["MaskID"] = 13;
    preview->SlotRenderers.ThighsRenderer->SetEnabled(false);
    // The cape's renderer starts switched on, so it has to be turned off by the dressing and
    // cannot pass by chance.
    preview->SlotRenderers.ExternalBodyRenderer->SetEnabled(true);

    engine::LogCapture log;
    // Dressing twice checks that the old copies are replaced and not added to: the bracelet must
    // still be there once. The accessory without a model is reported on both passes, hence two
    // errors.
    stuff->UpdateAllAccesories(preview, &look);
    stuff->UpdateAllAccesories(preview, &look);
    stuff->UpdateClothes(preview, &look);
    EXPECT_EQ(log.Count(engine::LogType::Error, "Accesorry model doesn't exist."), 2);

    const SlotRenderer& r = preview->SlotRenderers;
    struct Case {
        const char* slot;
        const SkinnedMeshRenderer* renderer;
        bool shown;
        // Meshes and materials are compared by pointer. A null mesh means that the renderer still
        // has none, as the fixture's models start without any.
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<std::shared_ptr<engine::Material>> materials;
    };
    const Case cases[] = {
        {"recoloured only", r.FootsRenderer.Get(), true, nullptr, paint->SkinMaterials},
        {"recoloured too", r.HandsRenderer.Get(), true, nullptr, paint->SkinMaterials},
        {"reshaped", r.ShinsRenderer.Get(), true, boots->SkinMesh, boots->SkinMaterials},
        {"own torso", r.BodyRenderer.Get(), true, ownTorso->SkinMesh, ownTorso->SkinMaterials},
        {"own legs stay off where boots are worn", r.ThighsRenderer.Get(), false, nullptr, {}},
        {"hidden by default", r.ExternalBodyRenderer.Get(), false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.renderer->Enabled(), c.shown);
        EXPECT_EQ(c.renderer->SharedMesh(), c.mesh);
        EXPECT_EQ(c.renderer->SharedMaterials(), c.materials);
    }
    EXPECT_EQ(preview->LeftBraceletPlaceholder->ChildCount(), 1) << "drawn once, at its first slot";
    EXPECT_EQ(preview->RightBraceletPlaceholder->ChildCount(), 0);
    EXPECT_EQ(preview->LeftBraceletPlaceholder->GetChild(0)->LocalScale(), engine::Vector3::One());
    EXPECT_EQ(body->LeftBraceletPlaceholder->ChildCount(), 0) << "the player's model is untouched";

    // Nothing worn on the legs any more: the model's own legs come back, on the first slot only.
    look.Skin["LowerLegsID"] = 0;
    // With the boots gone both slots of the own legs are free. They are drawn by the first one,
    // Thighs, which was off until now, and the Shins renderer that showed the boots has to be
    // switched off.
    stuff->UpdateClothes(preview, &look);
    EXPECT_TRUE(r.ThighsRenderer->Enabled());
    EXPECT_EQ(r.ThighsRenderer->SharedMesh(), ownLegs->SkinMesh);
    EXPECT_FALSE(r.ShinsRenderer->Enabled());
}

// A recolour has no mesh of its own, so it depends on what its slots show. The jacket has put its
// mesh on Body and switched Arms off; unless the model's own clothes are restored first, the shirt
// would colour the jacket's mesh and the arms would stay missing.
TEST_F(StuffManagerTest, ARecolourAfterAGarmentThatReshapedItsSlotsPaintsTheModelsOwnShape) {
    auto* ownTorso = Skin(90, {SkinSlot::Body});
    auto* ownArms = Skin(91, {SkinSlot::Arms});
    auto* jacket = Skin(4, {SkinSlot::Body, SkinSlot::Arms});
    auto* shirt = Skin(5, {SkinSlot::Body, SkinSlot::Arms});
    shirt->OnlyChangeMat = true;
    // The default torso and arms are separate items with one slot each, so after the change both
    // renderers have a mesh of their own to show.
    for (StuffHelper* model : {body, ragdoll}) model->DefaultClotheses = {ownTorso, ownArms};
    OpenShop();
    stuff->EquipItem(jacket, false);
    // These make sure the jacket really reshaped the model; without that the checks below would
    // prove nothing.
    ASSERT_EQ(body->SlotRenderers.BodyRenderer->SharedMesh(), jacket->SkinMesh);
    ASSERT_FALSE(body->SlotRenderers.ArmsRenderer->Enabled());

    stuff->EquipItem(shirt, false);
    EXPECT_EQ(Worn("BodyID"), 5);
    for (StuffHelper* model : {body, ragdoll}) {
        SCOPED_TRACE(model->GetGameObject()->Name());
        const SlotRenderer& r = model->SlotRenderers;
        EXPECT_EQ(r.BodyRenderer->SharedMesh(), ownTorso->SkinMesh) << "not a jacket in the shirt's colour";
        EXPECT_EQ(r.BodyRenderer->SharedMaterials(), shirt->SkinMaterials);
        EXPECT_TRUE(r.ArmsRenderer->Enabled());
        EXPECT_EQ(r.ArmsRenderer->SharedMesh(), ownArms->SkinMesh);
        // The recolour's materials reach its second slot too, unlike a garment with a mesh, which
        // is drawn by its first slot alone.
        EXPECT_EQ(r.ArmsRenderer->SharedMaterials(), shirt->SkinMaterials);
    }
}

// A worn accessory is a separate object on the model, so it has to follow the body's visibility
// both when it is put on and when the visibility changes later.
TEST_F(StuffManagerTest, AWornAccessoryShowsAndHidesWithTheBodyItIsWornOn) {
    auto* hat = Accessory(1, {SkinSlot::Hat});
    hat->ModelPrefab->AddComponent<engine::MeshRenderer>();
    // Just the body gets this component, so the same hat may be hidden on the body and shown on
    // the ragdoll at the same moment.
    auto* alpha = body->GetGameObject()->AddComponent<Game::Character::RenderAlpha>();
    // Alpha 0 hides the body before the hat exists, so the hat has to pick up a state that was set
    // earlier and gets no change to react to.
    alpha->AlphaChange(0);
    OpenShop();
    // Put on while the body is hidden, it stays hidden until the body shows.
    stuff->EquipItem(hat, false);
    ASSERT_EQ(body->HatPlaceholder->ChildCount(), 1);
    EXPECT_FALSE(body->HatPlaceholder->GetChild(0)->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(ragdoll->HatPlaceholder->GetChild(0)->GetGameObject()->ActiveSelf()) << "the ragdoll has no switch";
    alpha->AlphaChange(1);
    EXPECT_TRUE(body->HatPlaceholder->GetChild(0)->GetGameObject()->ActiveSelf());
    // Redressed again and again, the switch keeps only the copy worn now.
    stuff->UpdateAllAccesories();
    stuff->UpdateAllAccesories();
    EXPECT_EQ(alpha->rd.size(), 1u);
    alpha->AlphaChange(0);
    // The hat has been replaced by new copies since it was first put on, so hiding must reach the
    // current one.
    EXPECT_FALSE(body->HatPlaceholder->GetChild(0)->GetGameObject()->ActiveSelf());
}

// The bonuses are counted again from the worn skins after each change. An item counts once however
// many slots it fills, and taking it off removes its share.
TEST_F(StuffManagerTest, WornSkinsAddTheirStatsOnceEach) {
    auto* helmet = Accessory(1, {SkinSlot::Hat});
    helmet->StatAttributes = {{StatsList::Health, 10}, {StatsList::MeleeWeaponDamage, 3}};
    // The vest is stored under two loadout keys, which is what would make it count twice if the
    // keys were added up.
    auto* vest = Skin(2, {SkinSlot::Body, SkinSlot::Arms});
    // The first attribute names a stat the list has no entry for.
    vest->StatAttributes = {{StatsList::CarHealth, 50}, {StatsList::Health, 10}};
    OpenShop();
    stuff->EquipItem(helmet, false);
    EXPECT_EQ(Bonus(StatsList::Health), 10) << "an accessory counts at once";
    stuff->EquipItem(vest, false);
    // 10 from the helmet and 10 from the vest make 20; counting the vest once per key would give
    // 30.
    EXPECT_EQ(Bonus(StatsList::Health), 20) << "two keys, one vest";
    EXPECT_EQ(Bonus(StatsList::MeleeWeaponDamage), 3);
    // The fixture's entry has no level values, so the stat consists of its bonus alone.
    EXPECT_EQ(stats->GetPlayerStat(StatsList::Health), 20);
    stuff->EquipItem(helmet, false);
    // Taking the helmet off leaves the vest's 10 and no damage bonus, as nothing else worn gives
    // one.
    EXPECT_EQ(Bonus(StatsList::Health), 10);
    EXPECT_EQ(Bonus(StatsList::MeleeWeaponDamage), 0);
}

// A new game has no stored loadout, so opening the shop creates an empty one and the model shows
// its own clothes. The stored text is pinned whole because the order of its keys is part of the
// form.
TEST_F(StuffManagerTest, ANewGameWearsTheModelsOwnClothesAndStoresTheLoadoutInItsKeyOrder) {
    auto* ownTorso = Skin(90, {SkinSlot::Body});
    body->DefaultClotheses = {ownTorso};
    auto* hat = Accessory(3, {SkinSlot::Hat});
    auto* scarf = Skin(4, {SkinSlot::AddBody});
    {
        engine::LogCapture log;
        // The loadout is loaded while the shop opens, so the capture has to be in place before
        // this call.
        OpenShop();
        EXPECT_EQ(log.Count(engine::LogType::Warning, "Cant find saved loadout. Creating new one."), 1);
    }
    const Loadout& fresh = PlayerStoreProfile::CurrentLoadout;
    EXPECT_TRUE(fresh.Weapons.empty());
    EXPECT_TRUE(fresh.GetEquipedSkinIDs().empty());
    EXPECT_EQ(fresh.ActiveSuperpowers, (std::array<int32_t, 3>{}));
    EXPECT_EQ(fresh.PasiveSuperpowers, (std::array<int32_t, 5>{}));
    for (const auto& slot : PlayerAbilityManager::ActiveAbilities) EXPECT_EQ(slot.Get(), nullptr);
    // Without arguments this dresses the current model from the current loadout. No item is worn,
    // so the default torso is drawn while the loadout itself stays empty.
    stuff->UpdateClothes();
    EXPECT_EQ(body->SlotRenderers.BodyRenderer->SharedMesh(), ownTorso->SkinMesh);

    stuff->EquipItem(hat, false);
    stuff->EquipItem(scarf, false);
    // The skin keys keep a fixed order that is not alphabetical, so a container that sorts them
    // would change this text. The two items show up as 3 under HatID and 4 under AddBodyID.
    EXPECT_EQ(engine::PlayerPrefs::GetString("v1_3_Loadout"),
              R"({"Weapons":{},"Skin":{"HeadID":0,"FaceID":0,"BodyID":0,"ArmsID":0,"ForearmsID":0,"HandsID":0,)"
              R"("UpperLegsID":0,"LowerLegsID":0,"FootsID":0,"HatID":3,"ExternalBodyID":0,"ExternalFootsID":0,)"
              R"("GlassID":0,"MaskID":0,"LeftBraceletID":0,"RightBraceletID":0,"LeftHuckleID":0,)"
              R"("RightHuckleID":0,"LeftPalmID":0,"RightPalmID":0,"LeftToeID":0,"RightToeID":0,)"
              R"("ExternalForearmsID":0,"AddBodyID":4},"ActiveSuperpowers":[0,0,0],"PasiveSuperpowers":[0,0,0,0,0],)"
              R"("$type":"Loadout"})");
    // An older stored form with missing and foreign keys reads back in the key order.
    engine::PlayerPrefs::SetString("v1_3_Loadout", R"({"Weapons":{},"Skin":{"HatID":3,"Cape":7},"$type":"Loadout"})");
    PlayerStoreProfile::LoadLoadout();
    const auto& skin = PlayerStoreProfile::CurrentLoadout.Skin;
    // The 24 known keys are filled in, missing ones included, and the foreign one is kept, which
    // makes 25. Known keys come first in their own order and the foreign key follows at the end.
    ASSERT_EQ(skin.size(), 25u);
    EXPECT_EQ(skin.begin()->first, "HeadID");
    EXPECT_EQ(skin.at("HatID"), 3);
    EXPECT_EQ(std::prev(skin.end())->first, "Cape");
}

// Giving an item through the shop also equips it where its kind allows that. The second half buys
// an item the player cannot afford by turning gems into the missing money first.
TEST_F(StuffManagerTest, TheShopPutsOnWhatEquipsInstantlyAndTheExchangeAddsItsMoney) {
    auto* hat = Accessory(1, {SkinSlot::Hat});
    auto* boost = Item<GameItemPowerUp>(2, 10);
    auto* car = Item(3, 350);
    auto* exchange = Item<GameItemBonus>(4, 0, true, 0, 1);
    // A bonus pays out in its equip step, so the exchange item is marked to equip as soon as it is
    // given.
    exchange->ShopVariables.InstantEquip = true;
    OpenShop();
    shop->ExchangeItem = exchange;
    EXPECT_TRUE(StuffManager::CanEquipInstantly(hat, false));
    EXPECT_FALSE(StuffManager::CanEquipInstantly(boost, true));
    shop->Give(ItemGainType::Shop, hat, true);
    // The power-up is owned after this but must not start by itself, in line with the refusal
    // above.
    shop->Give(ItemGainType::Shop, boost, true);
    EXPECT_EQ(Worn("HatID"), 1);
    EXPECT_FALSE(boost->isActive);
    EXPECT_TRUE(StuffManager::AlredyEquiped(hat));

    shop->SelectItem(Entry(car));
    // The car costs 350, so with 100 in hand 250 is missing. At 100 money a gem that takes three
    // gems, which leaves 5 - 3 = 2 gems and 100 + 300 - 350 = 50 money.
    PlayerInfoManager::SetMoney(100);
    PlayerInfoManager::SetGems(5);
    shop->OpenExchangePanel();
    shop->Exchange();
    EXPECT_TRUE(ShopManager::BoughtAlredy(car));
    EXPECT_EQ(PlayerInfoManager::Gems(), 2);
    EXPECT_EQ(PlayerInfoManager::Money(), 50) << "300 exchanged, 350 paid";
}

}  // namespace
