#pragma once
// A headless engine over the generated animator controllers, with a flat street, the pool and
// the player manager: where the body benches place their bodies.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "content/animation/ControllerGenerator.h"
#include "engine/backend/DefaultModules.h"
#include "engine/object/Objects.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/core/GameLayers.h"
#include "game/core/PoolManager.h"
#include "game/core/Singletons.h"
#include "game/player/PlayerManager.h"

namespace benchstreet {

struct BenchStreet {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> engine;

    // A square street of the given side; the data folder is named after the bench.
    BenchStreet(const std::string& name, float side) {
        using engine::GameObject;
        engine::Log::SetConsoleEnabled(false);
        Game::GlobalComponent::ProcessState::ResetAll();
        data = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        Content::ControllerGenerator::WriteAll(data);
        engine::Platform::SetDataPath(data.string());
        engine = std::make_unique<engine::Engine>(engine::EngineOptions{true});
        engine::InstallDefaultModules(*engine);
        Game::GameLayers::Apply();
        GameObject* street = GameObject::Create("Street");
        street->SetLayer(Game::GameLayers::Terrain);
        street->GetTransform()->SetPosition(engine::Vector3(0, -0.5f, 0));
        street->AddComponent<engine::BoxCollider>()->SetSize(engine::Vector3(side, 1, side));
        GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
    }
    ~BenchStreet() {
        engine.reset();
        Game::GlobalComponent::ProcessState::ResetAll();
        engine::Platform::SetDataPath("");
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

}  // namespace benchstreet
