#pragma once
// Front-end helper: sets the frame rate target, loads a named scene from a button and lets
// the player turn the menu camera by dragging over the scene (not over a widget).
#include <string>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace Game::GlobalComponent {

class AppControls : public engine::Behaviour {
public:
    static constexpr int32_t TargetFrameRate = 60;

    std::string sceneName;
    bool cameraControl = false;
    engine::Handle<engine::Transform> camera;
    engine::Vector3 lastPosition;

    void LoadNextScene();

    // The turn for a pointer move of (dx, dy) pixels on a w x h screen, in degrees: the
    // screen fractions are taken as radians, so a drag across the screen turns about 57°.
    static float YawDegrees(float dx, float w);
    static float PitchDegrees(float dy, float h);

    void Awake() override;
    void Update() override;
};

}  // namespace Game::GlobalComponent
