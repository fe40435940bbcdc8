#pragma once
// The shop's pictures that other screens show as well.
#include <memory>

namespace engine {
class Sprite;
}

namespace Game::Shop {

struct ShopIcons {
    // A weapon slot that needs its unlock item bought first.
    std::shared_ptr<engine::Sprite> LockedSlotSprite;
};

}  // namespace Game::Shop
