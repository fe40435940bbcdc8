/*
 * Gives the equip tests a complete player to dress without real assets. SetUp builds the manager,
 * two models of the same make and a short stat table, then empties the static loadout. The item
 * helpers give clothes their own mesh and material, so a test can tell by pointer which item a
 * renderer shows, and powers report their switching to one shared record. Tests create their items
 * first, then open the shop and equip through the manager, and read the outcome from the loadout,
 * the models and the stat bonuses.
 */
#pragma once
// The shop's fixture with the stuff manager, a dressable model and its ragdoll (plain slot
// renderers and attachment points), the player's stats and a few powers that record their
// switching.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/economy/GameItemAbility.h"
#include "game/economy/GameItemSkin.h"
#include "game/economy/PlayerStoreProfile.h"
#include "game/economy/StatsManager.h"
#include "game/economy/StuffHelper.h"
#include "game/economy/StuffManager.h"
#include "tests/game/economy/ShopFixture.h"

namespace stufftest {

using namespace shoptest;
using engine::SkinnedMeshRenderer;

// Writes "+ID" when switched on and "-ID" when off into a shared record.
class RecordingPower : public GameItemAbility {
public:
    // Not owned, and followed without a check when the power is switched, so it has to be set
    // before the first Enable or Disable. Power() does this.
    std::vector<std::string>* record = nullptr;
    void Enable() override { record->push_back("+" + std::to_string(ID)); }
    void Disable() override { record->push_back("-" + std::to_string(ID)); }
};

// The raw pointers refer to objects created through the engine; this class does not delete them.
class StuffTest : public ShopTest {
protected:
    StuffManager* stuff = nullptr;
    StuffHelper* body = nullptr;
    StuffHelper* ragdoll = nullptr;
    StatsManager* stats = nullptr;
    // Shared by the powers of one test, so it also shows the order in which different powers were
    // switched.
    std::vector<std::string> switched;

    void SetUp() override {
        // The shop fixture is set up first because the objects below are added on top of it.
        ShopTest::SetUp();
        stuff = engine::GameObject::Create("StuffManager")->AddComponent<StuffManager>();
        body = Model("Hero");
        ragdoll = Model("HeroRagdoll");
        // Both models are registered, so equipping has to dress the body and the ragdoll alike.
        stuff->CurrentHelper = body;
        stuff->CurrentHelperRagdoll = ragdoll;
        stats = engine::GameObject::Create("Stats")->AddComponent<StatsManager>();
        // Just these three stats get an entry, with no levels filled in. A stat outside the list,
        // such as CarHealth, serves as the one without an entry.
        for (StatsList stat : {StatsList::Health, StatsList::Stamina, StatsList::MeleeWeaponDamage}) {
            StatsMas entry;
            entry.stat = stat;
            stats->upgradeValues.Entries().push_back(entry);
        }
        // The loadout is static and would otherwise carry worn items over from the previous test.
        PlayerStoreProfile::CurrentLoadout = Loadout::New();
    }

    // A model with a plain renderer per body slot and an empty point per attachment slot.
    StuffHelper* Model(const std::string& name) {
        auto* root = engine::GameObject::Create(name);
        auto* helper = root->AddComponent<StuffHelper>();
        auto child = [root](const std::string& part) {
            auto* go = engine::GameObject::Create(part);
            go->GetTransform()->SetParent(root->GetTransform(), false);
            return go;
        };
        SlotRenderer& r = helper->SlotRenderers;
        // The loop goes over the addresses of the fields, so the assignment fills the helper
        // itself. A renderer added to SlotRenderers has to be listed here too, or it stays unset
        // in the test models.
        for (auto* slot : {&r.HeadRenderer, &r.FaceRenderer, &r.BodyRenderer, &r.ArmsRenderer, &r.ForearmsRenderer,
                           &r.HandsRenderer, &r.ThighsRenderer, &r.ShinsRenderer, &r.FootsRenderer,
                           &r.ExternalBodyRenderer, &r.ExternalFootsRenderer})
            *slot = child("Part")->AddComponent<SkinnedMeshRenderer>();
        // The same scheme for attachment points, which start without children so that a test can
        // count what was hung on them.
        for (auto* point : {&helper->HatPlaceholder, &helper->GlassPlaceholder, &helper->MaskPlaceholder,
                            &helper->Bodyholder, &helper->LeftBraceletPlaceholder, &helper->RightBraceletPlaceholder,
                            &helper->LeftHucklePlaceholder, &helper->RightHucklePlaceholder,
                            &helper->LeftPalmPlaceholder, &helper->RightPalmPlaceholder, &helper->LeftToePlaceholder,
                            &helper->RightToePlaceholder})
            *point = child("Point")->GetTransform();
        return helper;
    }
    template <typename T = GameItemClothes>
    T* Skin(int32_t id, std::vector<SkinSlot> slots) {
        T* item = Item<T>(id, 10);
        item->OccupiedSlots = std::move(slots);
        // The check is made at compile time, so an item type without a mesh and materials can use
        // this helper and just gets its slots.
        if constexpr (std::is_base_of_v<GameItemClothes, T>) {
            item->SkinMesh = std::make_shared<engine::Mesh>("Mesh" + std::to_string(id));
            item->SkinMaterials = {std::make_shared<engine::Material>()};
        }
        return item;
    }
    // Without a model the prefab stays unset, which is the case of an accessory that can be worn
    // but not drawn.
    GameItemAccessory* Accessory(int32_t id, std::vector<SkinSlot> slots, bool withModel = true) {
        auto* item = Skin<GameItemAccessory>(id, std::move(slots));
        if (withModel) {
            auto* model = engine::GameObject::Create("Model" + std::to_string(id));
            // The template is itself an object in the scene, so it is switched off and does not
            // count as shown.
            model->SetActive(false);
            item->ModelPrefab = model;
        }
        return item;
    }
    RecordingPower* Power(int32_t id, bool active) {
        auto* power = Item<RecordingPower>(id, 10);
        power->IsActive = active;
        power->record = &switched;
        return power;
    }
    // Reads the live loadout, not the stored text, so a match here does not show that the loadout
    // was saved.
    static int32_t Worn(std::string_view key) { return PlayerStoreProfile::CurrentLoadout.Skin.at(key); }
    // Follows the entry without a check, so it works just for the stats that SetUp lists.
    float Bonus(StatsList stat) const { return stats->upgradeValues.GetStatMas(stat)->bonusvalue; }
};

}  // namespace stufftest
