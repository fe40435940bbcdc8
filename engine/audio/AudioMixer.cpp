/*
 * Builds a mixer's group tree and maps named decibel parameters onto the linear volumes of its
 * groups. The mixer owns its groups while they refer back to it weakly, so the two do not keep
 * each other alive. Each exposed parameter stores its own decibel value; SetFloat writes that
 * value and the group volume together, and GetFloat reads the stored value, not the group.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
    // Must be the first group added, since Master() returns the front of the list.
    mixer->groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, mixer));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, const std::shared_ptr<AudioMixerGroup>& parent) {
    if (FindGroup(name)) {
        Log::Errorf("AudioMixer '{}': a group is already named '{}'", name_, name);
        return nullptr;
    }
    std::shared_ptr<AudioMixerGroup> up = parent ? parent : Master();
    // Also fails for a group whose mixer no longer exists, because its weak pointer then locks to
    // null.
    if (up->GetAudioMixer().get() != this) {
        Log::Errorf("AudioMixer '{}': the parent of group '{}' belongs to another mixer", name_, name);
        return nullptr;
    }
    auto group = std::make_shared<AudioMixerGroup>(std::move(name), std::move(up), weak_from_this());
    groups_.push_back(group);
    return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& g : groups_) {
        const std::string path = g->Path();
        // The character before the match must be a slash unless the whole path matches. "Sound"
        // finds "Master/Sound" but not "Master/GameSound".
        const bool whole = path.size() == subPath.size() ||
                           (path.size() > subPath.size() && path[path.size() - subPath.size() - 1] == '/');
        if (subPath.empty() || (whole && path.ends_with(subPath))) found.push_back(g);
    }
    return found;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g;
    return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter, const std::shared_ptr<AudioMixerGroup>& group) {
    if (!group || group->GetAudioMixer().get() != this) {
        Log::Errorf("AudioMixer '{}': parameter '{}' needs a group of this mixer", name_, parameter);
        return false;
    }
    for (Exposed& e : exposed_)
        if (e.name == parameter) {
            // Moving a parameter carries its stored level to the new group; the old group keeps
            // the volume it had.
            e.group = group;
            e.group->SetVolume(DecibelsToLinear(e.decibels));
            return true;
        }
    // A new parameter takes its level from the group, so exposing it changes nothing audible:
    // volume 0.5 is stored as about -6 dB.
    exposed_.push_back({std::move(parameter), group, LinearToDecibels(group->Volume())});
    return true;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view parameter) const {
    for (const Exposed& e : exposed_)
        if (e.name == parameter) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    auto* e = const_cast<Exposed*>(FindExposed(parameter));
    if (!e) {
        Log::Warningf("AudioMixer '{}': no exposed parameter '{}'", name_, parameter);
        return false;
    }
    // Clamp would let NaN through, so it becomes the silent end of the range.
    if (std::isnan(decibels)) decibels = kMinDecibels;
    e->decibels = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    e->group->SetVolume(DecibelsToLinear(e->decibels));
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const Exposed* e = FindExposed(parameter);
    // The output argument is left untouched when the name is unknown.
    if (!e) return false;
    decibels = e->decibels;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) { return SetFloat(parameter, 0.0f); }

float AudioMixer::DecibelsToLinear(float decibels) {
    // The bottom of the range maps to exactly 0 rather than 0.0001, and NaN lands here too. Above
    // it, 20 dB gives a gain of 10.
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
    // 0.0001 is the gain at -80 dB. Testing it first also keeps zero and negative gains away from
    // the logarithm.
    if (!(linear > 0.0001f)) return kMinDecibels;
    return std::clamp(20.0f * std::log10(linear), kMinDecibels, kMaxDecibels);
}

}  // namespace engine
