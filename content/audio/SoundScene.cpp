/*
 * Assembles the game scene's audio objects in code: it registers AudioSource templates, fills
 * pools with copies of them, and creates the point-sound manager, the ambient zones and the radio
 * with clips from WorldSounds. The builders share templates by name, so a template is registered
 * before it is pooled or handed to a manager. They also look up objects already in the scene by
 * name: the pool manager, the game screen and the credits panel. Where one is not found, that step
 * is skipped and the rest is still built.
 */
#include "content/audio/SoundScene.h"

#include <string>
#include <vector>

#include "content/audio/WorldSounds.h"
#include "content/city/CityLayout.h"
#include "content/ui/ControlsContent.h"
#include "content/ui/UIWidgets.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/ui/Image.h"
#include "game/core/AmbientSoundPoint.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/RadioManager.h"
#include "game/hud/CreditsManager.h"

namespace Content {

using engine::GameObject;
using engine::Vector3;
using Game::GlobalComponent::AmbientSoundPoint;
using Game::GlobalComponent::PointSoundManager;
using Game::GlobalComponent::RadioManager;
using Game::GlobalComponent::TypeOfSound;
namespace W = Game::Content::UIWidgets;

namespace {

void AddSourceTemplate(const char* name, float spatialBlend, float maxDistance, bool loop) {
    // Lets each builder register the templates it needs without caring which builder ran first.
    if (engine::Templates::IsRegistered(name)) return;
    engine::Templates::Register(name, [=](GameObject& root) {
        auto* source = root.AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(spatialBlend);
        source->SetMinDistance(2.0f);
        source->SetMaxDistance(maxDistance);
        source->SetLoop(loop);
        // Only fully spatial sources get the linear rolloff; the point sound, with its blend of
        // 0.8, keeps the source's default mode.
        if (spatialBlend >= 1.0f) source->SetRolloffMode(engine::AudioRolloffMode::Linear);
    });
}

GameObject* Template(const char* name) { return engine::Templates::Get(name).Get(); }

// Copies made while the scene loads: a take that empties a pool queues refills for later frames.
void Prepool(const char* name, int32_t count) {
    const GameObject* holder = GameObject::Find("PoolManager");
    auto* pool = holder ? holder->GetComponent<Game::GlobalComponent::PoolManager>() : nullptr;
    if (pool) pool->InitPoolingPrefab(Template(name), count);
}

// A round logo in the station's colour with a lighter ring.
std::shared_ptr<engine::Sprite> Logo(const std::string& name, const engine::Color& color) {
    constexpr int32_t n = 32;
    std::vector<engine::Color> pixels(size_t(n * n), engine::Color(0, 0, 0, 0));
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            // The centre lies between pixels 15 and 16, so the disc is symmetric. Along row 15, x
            // = 4 is 11.5 from the centre and takes the station's colour, x = 1 is 14.5 away and
            // falls in the ring, and x = 0 is just over 15.5 away and stays transparent.
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f, r = std::sqrt(dx * dx + dy * dy);
            if (r < 12.5f) pixels[size_t(y * n + x)] = color;
            else if (r < 15.5f) pixels[size_t(y * n + x)] = engine::Color(1, 1, 1, 0.9f);
        }
    return W::MakeSprite(name, n, pixels);
}

AmbientSoundPoint* AddZone(GameObject* parent, const std::string& name, const Vector3& at,
                           const std::vector<std::pair<std::string, float>>& loops) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    // Set after parenting, so this call has the last word on where the zone stands. The fountain
    // is given the same point as the park it hangs under.
    go->GetTransform()->SetPosition(at);
    auto* zone = go->AddComponent<AmbientSoundPoint>();
    zone->AmbiantPointPrefab = Template(SoundScene::AmbientPointTemplate);
    for (const auto& [clip, maxVolume] : loops) {
        AmbientSoundPoint::AmbientPoint point;
        point.Name = clip;
        point.AmbientSound = WorldSounds::MakeAmbient(clip);
        point.MaxVolume = maxVolume;
        // The quiet level follows the loud one at a tenth: a street loop at 0.6 gets a minimum of
        // 0.06.
        point.MinVolume = 0.1f * maxVolume;
        zone->AmbientPoints.push_back(std::move(point));
    }
    return zone;
}

}  // namespace

void SoundScene::RegisterTemplates() {
    AddSourceTemplate(PointSoundTemplate, 0.8f, 80.0f, false);
    AddSourceTemplate(PointSound3DTemplate, 1.0f, 60.0f, false);
    AddSourceTemplate(AmbientPointTemplate, 1.0f, 40.0f, true);
}

GameObject* SoundScene::AddPointSounds() {
    RegisterTemplates();
    GameObject* go = GameObject::Create("PointSoundManager");
    auto* sounds = go->AddComponent<PointSoundManager>();
    Prepool(PointSoundTemplate, 16);
    Prepool(PointSound3DTemplate, 8);
    sounds->pointSound = Template(PointSoundTemplate);
    sounds->SamplePointSound3D = Template(PointSound3DTemplate);
    sounds->Volume = 1.0f;
    // Walks the kinds by number, so the enumerators must run from 0 without gaps up to
    // kTypeOfSoundCount; each entry is named after its kind.
    for (int32_t k = 0; k < Game::GlobalComponent::kTypeOfSoundCount; ++k) {
        const auto type = TypeOfSound(k);
        sounds->AudioClips.push_back({std::string(Game::GlobalComponent::ToString(type)), {},
                                      WorldSounds::MakeKind(type), 1.0f, type});
    }
    for (const char* name : {"Hit", "QwestFailed"})
        sounds->AudioClips.push_back({name, {}, WorldSounds::MakeNamed(name), 1.0f, TypeOfSound::None});
    // Task sounds are played by clip name.
    sounds->audioClipList = {WorldSounds::MakeNamed("QwestFailed"), WorldSounds::MakeKind(TypeOfSound::TaskComplete)};
    return go;
}

GameObject* SoundScene::AddAmbientZones(const CityLayout& layout) {
    RegisterTemplates();
    GameObject* root = GameObject::Create(AmbientRootName);
    GameObject::Create(AmbientSoundPoint::PointsParetName)->GetTransform()->SetParent(root->GetTransform(), false);
    auto ground = [&](float x, float z) { return Vector3(x, layout.GroundHeightAt(x, z) + 1.5f, z); };
    // Street noise at every other junction, away from the shore road.
    const RoadGrid& grid = layout.grid;
    // Row 0 is left out, and the first column alternates with the row: row 1 takes junctions 1, 3,
    // 5 and row 2 takes 0, 2, 4. In this checkerboard no two adjacent junctions both have a zone.
    for (int32_t j = 1; j < grid.CountZ(); ++j)
        for (int32_t i = (j % 2); i < grid.CountX(); i += 2) {
            const Vector3 p = grid.JunctionPosition(i, j);
            AmbientSoundPoint* zone =
                AddZone(root, "Junction_" + std::to_string(i) + "_" + std::to_string(j), ground(p.x, p.z),
                        {{"Street", 0.6f}});
            zone->SwitchingDistance = 30.0f;
        }
    // Water along the quay.
    const float step = 60.0f;
    // Starts half a step in from the edge: land 180 wide gets zones at 30, 90 and 150 from minX.
    // The step also keeps the whole-number names distinct.
    for (float x = layout.land.minX + step * 0.5f; x < layout.land.maxX; x += step) {
        AmbientSoundPoint* zone =
            AddZone(root, "Quay_" + std::to_string(int32_t(x)), ground(x, layout.waterEdgeZ), {{"Quay", 0.8f}});
        // Slightly more than half the 60 step, so a spot on the quay midway between two zones, 30
        // from each, is within the switching distance of both.
        zone->SwitchingDistance = 35.0f;
    }
    // The park: a box over its interior, with the fountain's zone nested at its centre.
    if (layout.parkBlock >= 0 && layout.parkBlock < int32_t(layout.blocks.size())) {
        const GroundRect in = layout.blocks[size_t(layout.parkBlock)].interior;
        AmbientSoundPoint* park = AddZone(root, "Park", ground(in.CenterX(), in.CenterZ()), {{"Park", 0.7f}});
        park->CurrZoneType = AmbientSoundPoint::ZoneType::Box;
        park->BoxRect = Vector3(in.Width(), 20.0f, in.Depth());
        AmbientSoundPoint* fountain =
            AddZone(park->GetGameObject(), "Fountain", ground(in.CenterX(), in.CenterZ()), {{"Fountain", 0.9f}});
        fountain->SwitchingDistance = 15.0f;
    }
    // Each ambient point of each zone is counted, inactive zones and the nested fountain included.
    // The one extra copy keeps the pool from running empty when all the points have taken theirs:
    // 15 points get 16 copies.
    int32_t sources = 0;
    for (const AmbientSoundPoint* zone : root->GetComponentsInChildren<AmbientSoundPoint>(true))
        sources += int32_t(zone->AmbientPoints.size());
    Prepool(AmbientPointTemplate, sources + 1);
    return root;
}

GameObject* SoundScene::AddRadio() {
    GameObject* go = GameObject::Create("RadioManager");
    auto* radio = go->AddComponent<RadioManager>();
    const engine::Color colors[] = {{0.2f, 0.55f, 0.9f, 1}, {0.9f, 0.35f, 0.25f, 1}, {0.5f, 0.3f, 0.8f, 1}};
    size_t c = 0;
    for (const WorldSounds::Station& s : WorldSounds::RadioStations()) {
        RadioManager::RadioStation station;
        station.Name = s.name;
        // The colours repeat when the stations outnumber them: the fourth station gets the first
        // colour again.
        station.LogoSprite = Logo(s.name, colors[c++ % std::size(colors)]);
        for (const WorldSounds::Song& song : s.songs) station.AudioClips.push_back(WorldSounds::MakeSong(song));
        radio->Stations.push_back(std::move(station));
    }
    if (GameObject* hud = GameObject::Find("UI/Canvas/Game")) {
        GameObject* panel = W::MakePanel("RadioPanel", hud, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -16}, {360, 72},
                                         engine::Color(0.08f, 0.08f, 0.1f, 0.75f));
        GameObject* logo = W::MakeRect("Logo", panel, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {60, 60});
        radio->RadioLogoImage = logo->AddComponent<engine::Image>();
        // Stretched across the panel and 84 narrower than it: 360 - 84 leaves 276, running from 76
        // to 352. That clears the logo, which ends at 68, and leaves a margin of 8 on the right.
        GameObject* label = W::MakeRect("Name", panel, {0, 0}, {1, 1}, {0, 0.5f}, {76, 0}, {-84, 0});
        radio->RadioNameText =
            W::MakeText("Text", label, "", 30, engine::Color::White(), engine::TextAnchor::MiddleLeft);
        // On a phone the stations change with two keys either side of the panel.
        GameObject* keys = W::MakeRect("Stations", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        Game::UI::AddAxisKeys(keys, RadioManager::RadioAxis, 64,
                              {{"PrevStation", "<", -1.0f, {-222, 0}}, {"NextStation", ">", 1.0f, {222, 0}}});
        // The radio keeps its own reference to the panel, so it can reach it while the panel is
        // hidden.
        radio->RadioPanel = panel;
        panel->SetActive(false);
    }
    // The credits panel waits hidden, out of reach of a search for active objects.
    if (GameObject* canvas = GameObject::Find("UI/Canvas"))
        if (engine::Transform* credits = canvas->GetTransform()->Find("CreditsPanel"))
            if (auto* manager = credits->GetGameObject()->GetComponent<Game::GlobalComponent::CreditsManager>())
                manager->RadioManagerPrefub = radio;
    return go;
}

void SoundScene::Add(const CityLayout& layout) {
    AddPointSounds();
    AddAmbientZones(layout);
    AddRadio();
}

}  // namespace Content
