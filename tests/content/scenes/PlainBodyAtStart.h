#pragma once
// The body tests in the city watch the plain humanoid body, not the player's model with its
// own tuning: the player placed at "PlayerStart" is removed for a plain body at the same spot,
// which the player managers point at as they did before the player existed.
#include <string>

#include "content/character/HumanoidBody.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "game/core/GameLayers.h"
#include "game/player/Human.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace citytest {

inline Game::Character::Human* PlainBodyAtStart() {
    engine::GameObject* player = engine::GameObject::Find("Player");
    const engine::GameObject* start = engine::GameObject::Find("PlayerStart");
    if (!player || !start) return nullptr;
    const engine::Vector3 at = start->GetTransform()->Position() + engine::Vector3(0, 0.05f, 0);
    player->SetTag("Untagged");
    player->SetActive(false);
    engine::DestroyImmediate(player);
    engine::GameObject* body = Content::HumanoidBody::Place(at, start->GetTransform()->Rotation());
    body->SetTag(std::string(Game::GameTags::Player));
    auto* human = body->GetComponent<Game::Character::Human>();
    if (auto* pm = Game::Character::PlayerManager::Instance()) pm->Player = human;
    if (auto* pim = Game::Character::PlayerInteractionsManager::Instance()) pim->Player = human;
    return human;
}

}  // namespace citytest
