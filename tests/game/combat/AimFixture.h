#pragma once
// The aiming service for shots through the crosshair: a camera looking down +z and the
// crosshair in the middle of a 1280 x 720 screen.
#include "engine/input/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/player/TargetManager.h"

namespace aimtest {

struct Aim {
    engine::Camera* camera = nullptr;
    Game::Character::TargetManager* targets = nullptr;
};

inline Aim AddAim(const engine::Vector3& eye) {
    engine::Screen::SetSize(1280, 720);
    Aim aim;
    aim.camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    aim.camera->GetTransform()->SetPosition(eye);
    aim.camera->SetFarClipPlane(300);
    engine::GameObject* aimGo = engine::GameObject::Create("TargetManager");
    aimGo->SetActive(false);
    aim.targets = aimGo->AddComponent<Game::Character::TargetManager>();
    aim.targets->Camera = aim.camera;
    engine::GameObject* start = engine::GameObject::Create("CrosshairStart");
    engine::RectTransform::Of(start);
    start->GetTransform()->SetPosition(engine::Vector3(640, 360, 0));
    aim.targets->CrosshairStart = engine::RectTransform::Find(start);
    aimGo->SetActive(true);
    return aim;
}

}  // namespace aimtest
