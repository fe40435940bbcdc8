/*
 * Turns an NPC look into a driver object: a body frozen in the sitting pose, linked to its street
 * NPC and to a seat proxy. RegisterTemplates pairs looks with street NPC names and registers a
 * builder for each pair; BuildDriver assembles the object. Names and RegisterTemplates both take
 * the civilian looks and the first police look, and that choice has to stay the same in both, or
 * Names would list templates that are not registered.
 */
#include "content/vehicles/DriverTemplates.h"

#include "content/animation/HumanoidClips.h"
#include "content/animation/HumanoidPoses.h"
#include "content/npc/NpcTemplates.h"
#include "content/vehicles/CarTemplates.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"
#include "game/npc/DriverStatus.h"
#include "game/vehicles/DummyDriver.h"

namespace Content {
namespace {

using engine::GameObject;

void BuildDriver(GameObject& root, const NpcLook& look, const std::string& npc) {
    auto* driver = root.AddComponent<Game::Vehicle::DummyDriver>();
    // The seated body stands where the car's driver position is: its hips fall on the seat as
    // the car's own seated skeletons' do.
    GameObject* model = GameObject::Create(DriverTemplates::kSeatedModel);
    model->GetTransform()->SetParent(root.GetTransform(), false);
    engine::Animator* animator = NpcLooks::BuildModel(*model, look);
    // The pose is sampled once, at time 0, straight onto the model; a running animator could
    // overwrite it.
    animator->SetEnabled(false);
    if (auto sitting = engine::AnimationClipLibrary::Find(HumanoidPoses::ClipName("SitCar")))
        sitting->SampleAnimation(*model, 0);
    else
        engine::Log::Error("Driver: no sitting clip");
    driver->DriverModel = model;
    driver->DriverNPC = engine::Templates::Get(npc);

    GameObject* proxy = engine::Instantiate(engine::Templates::Get(CarTemplates::kDriverStatus).Get(), root.GetTransform());
    proxy->SetName("DriverStatus");
    auto* status = proxy->GetComponent<Game::NPC::DriverStatus>();
    // Status and driver point at each other, so replacing the proxy means setting both links
    // again.
    status->dummyDriver = driver;
    driver->DriverStatus = status;
    model->SetLayer(Game::GameLayers::Character);
}

}  // namespace

std::string DriverTemplates::Name(const NpcLook& look) { return kPrefix + look.name; }

const std::vector<std::string>& DriverTemplates::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (NpcGroup group : {NpcGroup::Civilian, NpcGroup::Police}) {
            const auto& looks = NpcLooks::Looks(group);
            // front() needs at least one look in the group.
            out.push_back(Name(looks.front()));
            if (group == NpcGroup::Civilian)
                for (size_t i = 1; i < looks.size(); ++i) out.push_back(Name(looks[i]));
        }
        return out;
    }();
    return names;
}

void DriverTemplates::RegisterTemplates() {
    // BuildDriver finds the street NPC and the seat proxy by name, so their templates are
    // registered first.
    NpcTemplates::RegisterTemplates();
    CarTemplates::RegisterTemplates();
    HumanoidClips::Register();
    for (NpcGroup group : {NpcGroup::Civilian, NpcGroup::Police}) {
        const auto& looks = NpcLooks::Looks(group);
        const auto& npcs = NpcTemplates::Names(group);
        // Every civilian look drives; one policeman does.
        const size_t count = group == NpcGroup::Civilian ? looks.size() : 1;
        // Look i goes with NPC name i, so the two lists must keep the same order.
        for (size_t i = 0; i < count && i < npcs.size(); ++i) {
            const std::string name = Name(looks[i]);
            if (engine::Templates::IsRegistered(name)) continue;
            // Look and name are captured by value, so the builder does not lean on the loop's
            // references.
            engine::Templates::Register(name, [look = looks[i], npc = npcs[i]](GameObject& root) { BuildDriver(root, look, npc); });
        }
    }
}

}  // namespace Content
