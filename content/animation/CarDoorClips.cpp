/*
 * Builds the door animations in code and writes the controller that plays them as JSON text. Swing
 * samples an opening and shutting curve into rotation keys for one hinge, Closed holds both hinges
 * at rest, and Build gathers the five clips that Register hands to the clip library. Controller
 * refers to the clips through the same Name prefix, so a short name changed in Build has to change
 * there too.
 */
#include "content/animation/CarDoorClips.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClipLibrary.h"
#include "engine/math/Quaternion.h"

namespace Content {
namespace {

using Json = nlohmann::ordered_json;
using engine::AnimationClip;
using engine::Quaternion;

constexpr float kFps = 30.0f;
// A door swings open quickly, and shuts faster still.
constexpr float kOpenTime = 0.35f;
constexpr float kCloseTime = 0.3f;

std::string Name(std::string_view shortName) { return std::string(CarDoorClips::kControllerName) + "/" + std::string(shortName); }

// Smoothstep: the slope is zero at both ends, so the door starts and stops softly. At t = 0.5 it
// gives 0.25 * 2 = 0.5.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Fraction open at a time: opening from 0, held, shut by closedAt.
float Openness(float t, float closingAt, float closedAt) {
    if (t < kOpenTime) return Ease(t / kOpenTime);
    if (t < closingAt) return 1;
    // Shutting speeds up into the frame.
    const float s = std::clamp((t - closingAt) / (closedAt - closingAt), 0.0f, 1.0f);
    // Halfway through the closing time the door is still 1 - 0.25 = 0.75 open. After closedAt the
    // clamp holds s at 1, so the result stays 0.
    return 1 - s * s;
}

// The caller picks closingAt so that closingAt + kCloseTime falls within length; otherwise the
// keys would end with the door still ajar.
std::shared_ptr<AnimationClip> Swing(const char* shortName, bool left, float length, float closingAt) {
    auto clip = std::make_shared<AnimationClip>(Name(shortName));
    clip->SetWrapMode(engine::WrapMode::Once);
    clip->SetFrameRate(kFps);
    const float closedAt = closingAt + kCloseTime;
    // Rounded up so that keys lie no further apart than one frame: 1.6 s gives 48 steps and 49
    // keys.
    const int32_t n = int32_t(std::ceil(length * kFps));
    const char* door = left ? CarDoorClips::kLeftDoorPath : CarDoorClips::kRightDoorPath;
    const char* other = left ? CarDoorClips::kRightDoorPath : CarDoorClips::kLeftDoorPath;
    for (int32_t k = 0; k <= n; ++k) {
        // Dividing by n, not stepping by 1 / kFps, puts the last key at the clip's end even when
        // length is not a whole number of frames.
        const float t = length * float(k) / float(n);
        clip->AddRotationKey(door, t, Quaternion::Euler(0, CarDoorClips::OpenYaw(left) * Openness(t, closingAt, closedAt), 0));
    }
    // The other door stays shut.
    clip->AddRotationKey(other, 0, Quaternion::Identity());
    clip->AddRotationKey(other, length, Quaternion::Identity());
    clip->SetLength(length);
    clip->AddEvent({0.0f, CarDoorClips::kOpenEvent, {}});
    // The event falls where Openness reaches 0: 1.05 + 0.3 = 1.35 s for getting in, 1.7 + 0.3 = 2
    // s for getting out.
    clip->AddEvent({closedAt, CarDoorClips::kCloseEvent, {}});
    return clip;
}

std::shared_ptr<AnimationClip> Closed() {
    auto clip = std::make_shared<AnimationClip>(Name("Closed"));
    clip->SetWrapMode(engine::WrapMode::Loop);
    clip->SetFrameRate(kFps);
    for (const char* door : {CarDoorClips::kLeftDoorPath, CarDoorClips::kRightDoorPath}) {
        clip->AddRotationKey(door, 0, Quaternion::Identity());
        clip->AddRotationKey(door, 1, Quaternion::Identity());
    }
    clip->SetLength(1);
    return clip;
}

Json If(const char* p) { return {{"parameter", p}, {"mode", "If"}}; }
Json IfNot(const char* p) { return {{"parameter", p}, {"mode", "IfNot"}}; }

}  // namespace

std::vector<std::shared_ptr<AnimationClip>> CarDoorClips::Build() {
    // Getting in, the door shuts once the driver sits; getting out, it stays open while the
    // driver climbs out and shuts behind him.
    return {Closed(),
            Swing("LeftGetIn", true, kGetInLength, 1.05f),
            Swing("LeftGetOut", true, kGetOutLength, 1.7f),
            Swing("RightGetIn", false, kGetInLength, 1.05f),
            Swing("RightGetOut", false, kGetOutLength, 1.7f)};
}

void CarDoorClips::Register() {
    // Built on the first call and kept, so a repeated call registers the same clip objects again.
    static const std::vector<std::shared_ptr<AnimationClip>> clips = Build();
    for (const auto& c : clips) engine::AnimationClipLibrary::Register(c);
}

std::string CarDoorClips::Controller() {
    Json params = Json::array({{{"name", kEnterInCar}, {"type", "Bool"}},
                               {{"name", kLeftOpen}, {"type", "Trigger"}},
                               {{"name", kRightOpen}, {"type", "Trigger"}}});
    Json states = Json::array();
    Json closed = {{"name", "Closed"}, {"motion", Name("Closed")}, {"transitions", Json::array()}};
    struct Door {
        const char* trigger;
        const char* getIn;
        const char* getOut;
    };
    // Both transitions of a door wait for its trigger and differ in the bool, so one trigger can
    // match just one of them: LeftOpen with EnterInCar set leads to LeftGetIn.
    for (const Door& d : {Door{kLeftOpen, "LeftGetIn", "LeftGetOut"}, Door{kRightOpen, "RightGetIn", "RightGetOut"}}) {
        closed["transitions"].push_back({{"to", d.getIn}, {"conditions", {If(d.trigger), If(kEnterInCar)}}, {"duration", 0}});
        closed["transitions"].push_back({{"to", d.getOut}, {"conditions", {If(d.trigger), IfNot(kEnterInCar)}}, {"duration", 0}});
    }
    states.push_back(closed);
    // A swing goes back to Closed at its full length, when the door is at angle 0 again, so the
    // zero blend time shows no jump.
    for (const char* s : {"LeftGetIn", "LeftGetOut", "RightGetIn", "RightGetOut"})
        states.push_back({{"name", s},
                          {"motion", Name(s)},
                          {"transitions", Json::array({{{"to", "Closed"}, {"exitTime", 1.0f}, {"duration", 0}}})}});
    Json layer = {{"name", "Base Layer"}, {"weight", 1.0f}, {"ikPass", false}, {"defaultState", "Closed"}, {"states", states}};
    Json controller = {{"name", kControllerName}, {"parameters", params}, {"layers", Json::array({layer})}};
    return controller.dump(1) + "\n";
}

}  // namespace Content
