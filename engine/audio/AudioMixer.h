#pragma once
// A tree of groups under "Master", with exposed parameters: named group volumes that game
// code sets and reads in decibels (0 dB unchanged, -80 dB and below silent, at most +20 dB).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return groups_.front(); }
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups_; }

    // A new group under parent (the master group when null). Names are unique in a mixer:
    // a taken name logs an error and returns nullptr.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    // Groups whose path ("Master/Sound/GameSound") ends with the given one, compared by
    // whole segments, in creation order; "" matches every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;

    // Exposes a group's volume under a parameter name (re-exposing moves it).
    bool ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group);
    // False with a logged warning when no parameter has the name.
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;
    // Back to 0 dB.
    bool ClearFloat(std::string_view parameter);

    static float DecibelsToLinear(float decibels);
    static float LinearToDecibels(float linear);

private:
    struct Exposed {
        std::string name;
        std::shared_ptr<AudioMixerGroup> group;
        float decibels = 0.0f;
    };
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    const Exposed* FindExposed(std::string_view parameter) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::vector<Exposed> exposed_;
};

}  // namespace engine
