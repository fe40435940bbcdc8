#pragma once
// The game scene's sound services: the point-sound manager with its templates and clips, the
// ambient zones of the city (junctions, the quay, the park with its fountain) and the radio
// with its panel on the game screen.
namespace engine {
class GameObject;
}

namespace Content {

struct CityLayout;

struct SoundScene {
    static constexpr const char* PointSoundTemplate = "Prefab/Sound/PointSound";
    static constexpr const char* PointSound3DTemplate = "Prefab/Sound/PointSound3D";
    static constexpr const char* AmbientPointTemplate = "Prefab/Sound/AmbientPoint";
    static constexpr const char* AmbientRootName = "AmbientSounds";

    // Registers the sound templates; repeating it changes nothing.
    static void RegisterTemplates();
    static engine::GameObject* AddPointSounds();
    // The zones under one root; returns it.
    static engine::GameObject* AddAmbientZones(const CityLayout& layout);
    // The radio, its panel under the game screen's HUD (when there is one) and its credits.
    static engine::GameObject* AddRadio();
    static void Add(const CityLayout& layout);
};

}  // namespace Content
