#pragma once
// A bus of a mixer: sources routed to it are scaled by its volume and its parents'.
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, std::weak_ptr<AudioMixer> mixer)
        : name_(std::move(name)), parent_(std::move(parent)), mixer_(std::move(mixer)) {}

    const std::string& Name() const { return name_; }
    AudioMixerGroup* Parent() const { return parent_.get(); }
    std::shared_ptr<AudioMixer> GetAudioMixer() const { return mixer_.lock(); }

    // Linear gain of this group alone (1 = unchanged).
    float Volume() const { return volume_; }
    void SetVolume(float linear) { volume_ = linear > 0 ? linear : 0.0f; }
    // This group's gain times every parent's.
    float EffectiveVolume() const {
        float v = volume_;
        for (const AudioMixerGroup* g = parent_.get(); g; g = g->parent_.get()) v *= g->volume_;
        return v;
    }
    // Path from the mixer's master group, "Master/Sound/GameSound".
    std::string Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;  // keeps the chain alive for sources routed here
    std::weak_ptr<AudioMixer> mixer_;
    float volume_ = 1.0f;
};

}  // namespace engine
