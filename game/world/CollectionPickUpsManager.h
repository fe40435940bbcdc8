#pragma once
// The collectible sets; for now the clear of the saved taken flags.
namespace Game::GlobalComponent {

class CollectionPickUpsManager {
public:
    // New game: clears the saved bool array "Collections".
    static void ClearTakenCollections();
};

}  // namespace Game::GlobalComponent
