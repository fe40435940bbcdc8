#pragma once
// A chase mode of the camera rig following a target moved by hand each frame.
#include <gtest/gtest.h>

#include "engine/input/VirtualInput.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/Config.h"
#include "game/camera/Math.h"
#include "game/input/CustomInput.h"
#include "game/input/InputManager.h"
#include "tests/game/camera/CameraTestFixture.h"

namespace cameratest {

template <class Mode>
class ChaseModeTest : public CameraTest {
protected:
    // The rig around a target at the origin facing +z, switched to `type` after one frame.
    void Build(Game::Character::Camera::Type type) {
        using namespace Game::Character;
        target = engine::GameObject::Create("Hero");
        Camera::CameraRigOptions o;
        o.viewpoint = engine::Vector3(0, 2, -4);
        o.lookAt = engine::Vector3(0, 1, 0);
        o.target = target->GetTransform();
        o.startMode = Camera::Type::ThirdPerson;
        rig = Camera::AddCameraRig(o);
        auto* input = Input::InputManager::Instance();
        input->SetInputPreset(Input::InputPreset::Custom);
        auto* custom = static_cast<Input::CustomInput*>(input->GetInputPresetCurrent());
        custom->OnRotate(engine::Vector2(0, 0));
        custom->OnMove(engine::Vector2(0, 0));
        engine::VirtualInput::RegisterVirtualAxis("Horizontal_R");
        engine::VirtualInput::RegisterVirtualAxis("Vertical_R");
        Frame(dt);
        mode = static_cast<Mode*>(rig.manager->SetMode(type));
        ASSERT_NE(mode, nullptr);
        ASSERT_EQ(mode->GetType(), type);
    }
    // Frames with the target travelling at the velocity.
    void Travel(const engine::Vector3& velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            target->GetTransform()->SetPosition(target->GetTransform()->Position() + velocity * dt);
            Frame(dt);
        }
    }
    // One frame of look input.
    void TurnInput(float x, float y = 0) {
        engine::VirtualInput::SetAxis("Horizontal_R", x);
        engine::VirtualInput::SetAxis("Vertical_R", y);
        Frame(dt);
        engine::VirtualInput::SetAxis("Horizontal_R", 0);
        engine::VirtualInput::SetAxis("Vertical_R", 0);
    }
    // Heading and elevation of the view, radians.
    float Heading() const {
        float h, e;
        Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return h;
    }
    float Elevation() const {
        float h, e;
        Game::Character::Utils::Math::ToSpherical(rig.camera->GetTransform()->Forward(), h, e);
        return e;
    }
    Game::Character::Camera::Config* Params() const { return mode->Configuration(); }
    // The parameter in every config mode of the set.
    void SetAll(const char* name, float v) {
        for (auto& [m, params] : Params()->Params) Params()->SetFloat(m, name, v);
    }
    void SetAll(const char* name, bool v) {
        for (auto& [m, params] : Params()->Params) Params()->SetBool(m, name, v);
    }

    float dt = 1.0f / 60.0f;
    engine::GameObject* target = nullptr;
    Game::Character::Camera::CameraRig rig;
    Mode* mode = nullptr;
};

}  // namespace cameratest
