#pragma once
// The collectible sets: the taken flags of the pieces the collection respawn points place.
// For now the least of it: pieces known by their object, and the clear of the saved flags.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace Game::GlobalComponent {

class CollectionPickUpsManager : public engine::Behaviour {
public:
    enum class CollectionTypes : int32_t { Stickman = 0, BrokenSword = 1, MadMouse = 2 };

    // One flag per registered piece, in registration order.
    std::vector<bool> collectinBools;

    // The scene's manager, found by type on first use; none without one.
    static CollectionPickUpsManager* Instance();

    // A respawn point placed its piece: the piece stands for the point's index.
    void OnPickupCreate(int32_t respawnerIndex, engine::GameObject* pickupObject);
    // Marks the piece's point taken; an unknown piece is logged and may be taken again.
    // Answers whether the piece was known.
    bool ElementWasTaken(engine::GameObject* elem);

    // New game: clears the saved bool array "Collections".
    static void ClearTakenCollections();

    void OnDestroy() override;

private:
    std::unordered_map<uint64_t, int32_t> pickUpRespawnerDict;
    static FoundByType<CollectionPickUpsManager> instance;
};

}  // namespace Game::GlobalComponent
